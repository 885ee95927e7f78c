#pragma once

#include <QFrame>
#include <QPixmap>
#include <QRect>
#include <QSize>

class QLabel;

namespace kivqplayer {

class AbstractPageLoader;
class Courseware;
class ElementItemFactoryManager;
class Page;
class PageView;
class RequestTransport;
class ScriptInterpreter;
class StageHost;
class Story;

// Shows a playing courseware: maps story time to the current story's page, hands the page and
// the page-relative time to the page stage, fits or scales the stage in its area, and places
// the logo in a corner. GUI thread only.
class CoursewareView : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(CoursewareView)
    // Style sheets select on the number.
    Q_PROPERTY(int mode READ mode)

public:
    // How the player frames what it plays.
    enum Mode {
        CoursewareMode = 0,
        // A video courseware or a media link.
        MediaMode = 1,
        // A media link without the control bar.
        BareMediaMode = 2,
    };

    // None is owned.
    CoursewareView(AbstractPageLoader *loader, StageHost *host, RequestTransport *transport,
                   ScriptInterpreter *interpreter, QWidget *parent = nullptr);
    ~CoursewareView() override;

    PageView *pageView() const { return m_pageView; }
    QLabel *logoLabel() const { return m_logoLabel; }
    bool isAdaptive() const { return m_adaptive; }
    int scalePercent() const { return m_scalePercent; }

    void setCourseware(Courseware *courseware);
    void setCurrentStory(int index);
    void tick(qint64 storyTime);
    void seek(qint64 storyTime);
    void pause();
    void resume();
    void stop();
    void refresh();
    void adjustViewSize();
    void setAdaptive(bool adaptive);
    // A negative percent fits the page; others are at least 25.
    void setScale(int percent);
    int mode() const { return m_mode; }
    void setMode(Mode mode);
    // Position 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right; other values top-right.
    void setLogo(const QString &path, const QSize &size, int position);
    void setWatermark(const QString &path);
    bool isFloatingWidgetEnabled() const;
    bool isFloatingWidgetVisible() const;
    void setFloatingWidgetVisible(bool visible);
    void setExtensionLayer(QWidget *layer);
    QPixmap grabPage() const;

signals:
    void reportRequested(int event_type, int event_id, QString event_json);
    void scaleChanged(int scale);
    void selectionChanged(QString text, QRect start, QRect end, QRect line_rect);
    void resizeRequest(int x, int y, int w, int h);
    void downloadResourceRequested(kivqplayer::Page *page, int element_id, QString res_id);
    void viewImageRequested(QString url);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void advance(qint64 storyTime, bool seeking);
    void clearStory();
    void onCoursewareAboutToBeReset();
    void resetLogoPosition(const QRect &rect);
    void requestResize(const QSize &size);

    ElementItemFactoryManager *m_factoryManager;
    ScriptInterpreter *m_interpreter;
    Courseware *m_courseware = nullptr;
    Story *m_story = nullptr;
    int m_storyIndex = -1;
    int m_pageIndex = -1;
    qint64 m_pageStartTime = 0;
    PageView *m_pageView;
    bool m_adaptive = true;
    int m_scalePercent = -1;
    int m_mode = CoursewareMode;
    QLabel *m_logoLabel;
    int m_logoPosition = 1;
};

} // namespace kivqplayer
