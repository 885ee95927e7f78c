#pragma once

#include "mediaresourcemanager.h"
#include "timerlist.h"
#include "widgetscore.h"

#include "model/sharedptr.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

namespace kiv {
class Page;
}

namespace kivqplayer {

class Courseware;
class DragDropExercise;
class Element;
class Layer;

// The runtime view of one page: its layers and the state that changes while the courseware
// plays. Every element change goes out through elementChanged. Only the page store creates
// and deletes pages; a page holds one handle to its document page for its whole life.
class Page : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(Page)

public:
    Page(kiv::SharedPtr<kiv::Page> page, Courseware *courseware);
    ~Page() override;

    Courseware *courseware() const { return m_courseware; }
    kiv::Page *value() const { return m_page.Get(); }

    int id() const;
    QString title() const;
    qint64 duration() const;
    qint64 startTime() const;
    void setStartTime(qint64 time);
    qint64 endTime() const;
    void setEndTime(qint64 time);
    // The courseware's page size and nominal ratio.
    int width() const;
    int height() const;
    double aspectRatio() const;
    int contentWidth() const;
    void setContentWidth(int width);
    int contentHeight() const;
    void setContentHeight(int height);
    // White for a text that names no colour; read once.
    QColor backgroundColor() const;
    QString backgroundImage() const;

    bool isPipEnabled() const;
    bool isPrimaryVideoAlwaysFullScreen() const;
    bool isRecordLeavingStateEnabled() const;
    bool hidePlayControls() const;
    bool isStroyPage() const;

    bool containExerciseWidget() const;
    bool containsSummaryControl() const;
    bool containsObsoleteExercise() const;
    bool isResourceUsed(const QString &id) const;
    QSet<QString> usedResourceList() const;
    int elementCount() const;

    int layerCount() const { return m_layers.size(); }
    // Null out of range.
    Layer *layerAt(int index) const;
    Layer *layerById(int id) const;
    Layer *baseLayer() const;
    const QList<Layer *> &layers() const { return m_layers; }

    Element *elementById(int id, bool withGroupChildren) const;
    QList<Element *> elementsWithGroupChildren() const;
    Element *whiteBoardElement() const;
    Element *summaryControlElement() const;
    // The first layer's exercise that has questions.
    DragDropExercise *exercise() const;
    DragDropExercise *exercise(int id) const;

    bool pauseOnDisplay() const;
    bool hidePipViewOnDisplay() const;
    bool canSkip() const;
    // Loaded and every layer ready.
    bool isReady() const;
    bool haveAllExerciseWidgetsDone() const;
    bool containsPage(int pageId) const;
    bool hasUncompletedExercies() const { return false; }

    void setCurrentProhibitSkip(bool on);
    bool currentProhibitSkip() const { return m_currentProhibitSkip; }

    WidgetScore widgetTotalScore() const;
    void updateWidgetScores();

    QString resourceAbsoluteFilePath(const QString &id) const;
    QString resourceAbsoluteUrl(const QString &id) const;
    QString resourceAbsoluteAddress(const QString &id) const;

    // Rescales this page's laser strokes (by its place in the page store) and its whiteboard
    // once.
    void resetPonits(double scaleX, double scaleY, double offsetX, double offsetY);
    void addPlaceholderPrimaryMedia(qint64 length);
    void notifyElementChanged(Element *element, int change, void *trigger);
    void discard();

    // 0 while the page's resources are missing, 1 when all are present.
    int loadState() const { return m_loadState; }
    // Only 0 and 1 are taken.
    void setLoadState(int state);

    TimerList timers;
    MediaResourceManager primaryMedia;
    bool answered = false;
    // The page's element records were saved when it was left.
    bool recordsSaved = false;

signals:
    void elementChanged(kivqplayer::Element *e, int change, void *trigger);
    void discarded();

private:
    Courseware *m_courseware;
    kiv::SharedPtr<kiv::Page> m_page;
    QList<Layer *> m_layers;
    mutable QColor m_backgroundColor;
    int m_loadState = 0;
    bool m_currentProhibitSkip = false;
};

} // namespace kivqplayer
