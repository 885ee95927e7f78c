#pragma once

#include "widgetscore.h"

#include "coursewareinfo.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace kiv {
class Courseware;
class KnowledgePointList;
class LaserManager;
class PageManager;
class Story;
class VariableManager;
struct Resource;
} // namespace kiv

namespace kivparser {
class ParsedCourseware;
}

namespace kivqplayer {

class CoursewarePrivate;
class Element;
class Page;
class ResourceManager;
class RuntimeRecords;
class Story;

// The runtime root of one loaded courseware over its document model: stories, pages, resource
// tables and widget scores. One object lives as long as its player and is reused for every
// courseware it opens; every replacement of the content is bracketed by modelAboutToBeReset()
// and modelReset(). GUI thread only.
class Courseware : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(Courseware)

public:
    // Keeps the records without owning them; they must not be null.
    Courseware(RuntimeRecords *records, QObject *parent = nullptr);
    ~Courseware() override;

    QString id() const;
    void setId(const QString &id);
    QString name() const;
    void setName(const QString &name);
    QString description() const;
    void setDescription(const QString &description);
    kivqbase::CoursewareInfo info() const;
    // Every field but the courseware id.
    void setInfo(const kivqbase::CoursewareInfo &info);
    void setType(int type);
    // 1 for 16:9, 0 for the 985 x 625 page.
    int aspectRatioMode() const;
    void setAspectRatioMode(int mode);
    double aspectRatio() const;
    RuntimeRecords *learningRecords() const;

    int width() const;
    int height() const;
    QString versionName() const;
    int versionCode() const;
    qint64 duration() const;
    kiv::VariableManager *variableManager() const;
    kiv::LaserManager *laserManager() const;
    kiv::KnowledgePointList &knowledgePointList() const;
    kiv::PageManager *pageManager() const;
    kiv::Courseware *model() const;

    // Replaces the content with the courseware of a player-dialect text. A text that does not
    // parse leaves the courseware empty.
    void loadFromXml(const QString &xml);
    // The same from a text parsed before; one that was not parsed leaves the courseware empty.
    void load(const kivparser::ParsedCourseware &parsed);
    void setResourceRootDir(const QString &dir);
    QString resourceRootDir() const;
    void setResourceTempDir(const QString &dir);
    QString resourceTempDir() const;
    void setResourceRootUrl(const QString &url);
    kiv::Resource *resource(const QString &id) const;
    kiv::Resource *primaryResource(const QString &id) const;
    ResourceManager *resourceManager() const;
    ResourceManager *primaryResourceManager() const;
    QString resourceAbsoluteFilePath(const QString &id) const;
    QString resourceAbsoluteFilePath(const QString &id, const QString &extension) const;
    QString resourceAbsoluteUrl(const QString &id) const;
    QString resourceAbsoluteAddress(const QString &id) const;
    // The playlist (its text or its URL) becomes the address of every story entry of the
    // resource and the key their content; an empty resource id adds a "-1" entry over the
    // first story.
    void setPrimaryResourceContent(const QString &resourceId, const QString &playlistOrUrl,
                                   const QByteArray &key);
    void addPlaceholderPrimaryMedia();
    void setLaserResId(const QString &id);
    // Reads the laser track file, then indexes it; a missing file or bad JSON leaves it empty.
    void initLaserDatas();
    // A one-page story for a plain media link; null, and nothing half-built, on failure.
    Story *newStory(qint64 duration, bool primaryVideoAlwaysFullScreen);
    Story *addStoryFromValue(kiv::Story *story);
    // The built-in placeholder picture, added when missing and copied when its file is absent.
    void appendUnfinishedPicRes();

    int storyCount() const;
    Story *storyAt(int index) const;
    int storyIndexOf(const Story *story) const;
    int storyIndexById(int id) const;
    Story *storyById(int id) const;
    Story *storyByPage(const Page *page) const;
    Page *pageById(int pageId) const;
    Element *elementById(int pageId, int elementId, bool withGroupChildren) const;
    void reset();
    // Deletes the stories, then the runtime pages, then empties the model; emits nothing.
    void clear();
    void discard();
    void notifyPropertyChanged();
    void resetPonits(int pageId, double scaleX, double scaleY, double offsetX, double offsetY);

    // The previous value, or a null string and no signal when no variable has the id.
    QString setVariableValue(int id, const QString &value);

    bool containsExerciseWidget() const;
    void updateWidgetScores();
    WidgetScore widgetScore(int pageId, int otherId, int elementId) const;
    void setWidgetScore(int pageId, int elementId, const WidgetScore &score);
    WidgetScore widgetTotalScore() const;
    double widgetCorrectRate() const;
    double widgetFirstCorrectRate() const;
    // Every web widget of every story is done; true without widgets.
    bool haveAllExerciseWidgetsDone() const;
    bool hasArrivedSummaryPage() const;

signals:
    void modelAboutToBeReset();
    void modelReset();
    void variableValueChanged(int id);
    void propertyChanged();
    void updateKnowledgePointsState();

private:
    // After the model was filled or emptied: the runtime objects made anew, modelReset sent.
    void initFromModel();
    // The stories and pages of the model.
    void readModel();
    void supplyPicture(const QString &id, qint32 size, bool onlyWhenMissing);

    CoursewarePrivate *d;
};

} // namespace kivqplayer
