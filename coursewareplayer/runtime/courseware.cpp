/*
 * Owns the document model, the runtime stories and pages built over it and two resource managers,
 * and keeps them in step. Loading empties everything, lets the parsed text fill the model, then
 * makes the runtime pages and stories from it, between the two reset signals. Clearing runs the
 * other way: stories, pages, then the model. The other calls mostly forward to the model, the page
 * manager, the resource managers or the records, which belong to the caller.
 */
#include "courseware.h"

#include "element.h"
#include "page.h"
#include "pagemanager.h"
#include "resourcemanager.h"
#include "runtimerecords.h"
#include "story.h"
#include "utility.h"

#include "logstream.h"
#include "model/courseware.h"
#include "model/lasermanager.h"
#include "model/mediaresource.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/pageref.h"
#include "model/story.h"
#include "model/variablemanager.h"
#include "parser/parsedcourseware.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace kivqplayer {

namespace {

// Equals 985 / 625, the page size that setAspectRatioMode() gives mode 0.
constexpr double kClassicRatio = 1.576;
constexpr double kWideRatio = 16.0 / 9.0;
const char kPlaceholderPicture[] = "bcc487902bb8c7c67f4361af1bde34e9";
constexpr qint32 kPlaceholderSize = 73466;
// The restudy button and the learned picture of the summary page.
const char *const kSummaryPictures[]
    = { "753dde0422a98925cdb65549a81e0793", "e241e43b51881a3e32df686d1605e1e4" };
// The leading ":/" addresses Qt's built-in resources, and %1 takes the picture id.
const char kPictureTree[] = ":/kivqplayer/style/images/player/%1.png";

} // namespace

// Holds raw pointers and has no destructor of its own: ~Courseware() deletes the stories, the
// pages and the core, while the records stay the caller's.
class CoursewarePrivate
{
public:
    explicit CoursewarePrivate(RuntimeRecords *records)
        : core(new kiv::Courseware(&PageManager::elementFactoryManager()))
        , resources(core->GetResourceManager())
        , primaryResources(core->GetPrimaryResourceManager())
        , records(records)
    {
    }

    kivqbase::CoursewareInfo info;
    // Mode 1 and the wide ratio must start out matching, because setAspectRatioMode(1) returns
    // early and would not correct the ratio.
    int aspectRatioMode = 1;
    double aspectRatio = kWideRatio;
    // Must stay declared before the two resource managers: members are initialized in declaration
    // order, and their initializers call into the core.
    kiv::Courseware *core;
    PageManager *pages = nullptr;
    QList<Story *> stories;
    ResourceManager resources;
    ResourceManager primaryResources;
    RuntimeRecords *records;
};

Courseware::Courseware(RuntimeRecords *records, QObject *parent)
    : QObject(parent)
    , d(new CoursewarePrivate(records))
{
    Q_ASSERT(records);
    // Made here rather than in CoursewarePrivate because it takes the Courseware itself.
    d->pages = new PageManager(this);
}

Courseware::~Courseware()
{
    // Uses both the pages and the core, so it has to come before either is deleted.
    clear();
    delete d->pages;
    delete d->core;
    delete d;
}

QString Courseware::id() const
{
    return QString::fromLatin1(d->core->id.c_str());
}

void Courseware::setId(const QString &id)
{
    // The id is held twice: id() reads the model's copy and info() returns the other. The model's
    // copy is Latin-1, so the two agree only for ids within that set.
    d->core->id = id.toLatin1().toStdString();
    d->info.coursewareId = id;
}

QString Courseware::name() const
{
    return d->info.coursewareName;
}
void Courseware::setName(const QString &name)
{
    d->info.coursewareName = name;
}
QString Courseware::description() const
{
    return d->info.description;
}
void Courseware::setDescription(const QString &description)
{
    d->info.description = description;
}
kivqbase::CoursewareInfo Courseware::info() const
{
    return d->info;
}

void Courseware::setInfo(const kivqbase::CoursewareInfo &info)
{
    // The caller's id is dropped, so that replacing the descriptive fields can't part the info
    // from the id given to setId().
    const QString id = d->info.coursewareId;
    d->info = info;
    d->info.coursewareId = id;
}

void Courseware::setType(int type)
{
    d->info.coursewareType = type;
}
int Courseware::aspectRatioMode() const
{
    return d->aspectRatioMode;
}

void Courseware::setAspectRatioMode(int mode)
{
    if (mode == d->aspectRatioMode)
        return;
    d->aspectRatioMode = mode;
    // Every mode other than 0 gets the wide ratio and 1280 x 720.
    d->aspectRatio = mode == 0 ? kClassicRatio : kWideRatio;
    d->core->width = mode == 0 ? 985 : 1280;
    d->core->height = mode == 0 ? 625 : 720;
}

double Courseware::aspectRatio() const
{
    return d->aspectRatio;
}
RuntimeRecords *Courseware::learningRecords() const
{
    return d->records;
}
int Courseware::width() const
{
    return d->core->width;
}
int Courseware::height() const
{
    return d->core->height;
}
QString Courseware::versionName() const
{
    return QString::fromStdString(d->core->versionName);
}
int Courseware::versionCode() const
{
    return d->core->versionCode;
}
qint64 Courseware::duration() const
{
    return d->core->GetDuration();
}
kiv::VariableManager *Courseware::variableManager() const
{
    return &d->core->GetVariableManager();
}
kiv::LaserManager *Courseware::laserManager() const
{
    return d->core->GetLaserManager();
}
kiv::KnowledgePointList &Courseware::knowledgePointList() const
{
    return d->core->GetKnowledgePointList();
}
kiv::PageManager *Courseware::pageManager() const
{
    return d->core->GetPageManager();
}
kiv::Courseware *Courseware::model() const
{
    return d->core;
}

void Courseware::loadFromXml(const QString &xml)
{
    // Emptying skips initFromModel(), so unlike load() it adds no placeholder picture to the
    // resource table.
    if (xml.isEmpty()) {
        emit modelAboutToBeReset();
        clear();
        emit modelReset();
        return;
    }
    // The bytes live only while they are parsed, not beside the model built after.
    kivparser::ParsedCourseware parsed;
    parsed.Parse(xml.toStdString());
    load(parsed);
}

void Courseware::load(const kivparser::ParsedCourseware &parsed)
{
    // Sent before clear() so that listeners can let go of stories and pages that still exist, as
    // CoursewarePlayer does. The matching modelReset() comes at the end of initFromModel().
    emit modelAboutToBeReset();
    clear();
    parsed.Build(*d->core, PageManager::elementFactoryManager());
    initFromModel();
}

void Courseware::initFromModel()
{
    readModel();
    // The pictures are supplied before modelReset(), so listeners already find them in the
    // resource table.
    supplyPicture(QString::fromLatin1(kPlaceholderPicture), kPlaceholderSize, true);
    const bool summary = std::any_of(d->stories.begin(), d->stories.end(), [](const Story *story) {
        for (int i = 0; i < story->pageCount(); ++i) {
            if (story->pageAt(i) && story->pageAt(i)->containsSummaryControl())
                return true;
        }
        return false;
    });
    // The two extra pictures are needed only when some page of some story holds a summary control.
    if (summary) {
        for (const char *id : kSummaryPictures)
            supplyPicture(QString::fromLatin1(id), 0, true);
    }
    emit modelReset();
}

void Courseware::readModel()
{
    kiv::Courseware &core = *d->core;
    // Without a positive height there is no ratio to judge, and the mode set earlier stays.
    if (core.height > 0) {
        // A 985 x 625 document has distance 0 and gets mode 0. One of 1280 x 720 has ratio 1.778,
        // about 0.2 away, and gets mode 1, as does 1024 x 768 with 1.333 on the other side.
        const double distance = std::fabs(double(core.width) / double(core.height) - kClassicRatio);
        const int wanted = distance < 0.1 ? 0 : 1;
        // Only a change of mode overrides the document's own size.
        setAspectRatioMode(wanted);
    }
    d->pages->initFromValue();
    for (int i = 0; i < core.GetStoryCount(); ++i)
        d->stories.append(new Story(d->pages, this, core.GetStoryAt(i)));
}

void Courseware::supplyPicture(const QString &id, qint32 size, bool onlyWhenMissing)
{
    kiv::ResourceManager &table = d->core->GetResourceManager();
    const std::string key = id.toStdString();
    // For an id already in the table, onlyWhenMissing decides whether to stop here, leaving the
    // disk alone, or to go on and restore an absent file. An existing entry is never changed.
    if (table.Contains(key)) {
        if (onlyWhenMissing)
            return;
    } else {
        table.Append(key, "png", key, std::string(), size, std::string(), "normalPage", 0);
    }
    const QString path = resourceAbsoluteFilePath(id, QStringLiteral("png"));
    const QString source = QString::fromLatin1(kPictureTree).arg(id);
    // Copies only when a target path is known, nothing lies there yet and the built-in picture
    // exists, so a file already on disk is kept.
    if (!path.isEmpty() && !QFileInfo::exists(path) && QFile::exists(source))
        QFile::copy(source, path);
}

void Courseware::setResourceRootDir(const QString &dir)
{
    d->resources.setRootDir(dir);
}
QString Courseware::resourceRootDir() const
{
    return d->resources.rootDir();
}
void Courseware::setResourceTempDir(const QString &dir)
{
    d->resources.setTempDir(dir);
}
QString Courseware::resourceTempDir() const
{
    return d->resources.tempDir();
}
void Courseware::setResourceRootUrl(const QString &url)
{
    d->resources.setRootUrl(url);
}
kiv::Resource *Courseware::resource(const QString &id) const
{
    return d->resources.resource(id);
}

kiv::Resource *Courseware::primaryResource(const QString &id) const
{
    return d->primaryResources.resource(id);
}

ResourceManager *Courseware::resourceManager() const
{
    return &d->resources;
}
ResourceManager *Courseware::primaryResourceManager() const
{
    return &d->primaryResources;
}

QString Courseware::resourceAbsoluteFilePath(const QString &id) const
{
    return d->resources.resourceAbsoluteFilePath(id);
}

QString Courseware::resourceAbsoluteFilePath(const QString &id, const QString &extension) const
{
    return d->resources.resourceAbsoluteFilePath(id, extension);
}

QString Courseware::resourceAbsoluteUrl(const QString &id) const
{
    return d->resources.resourceAbsoluteUrl(id);
}

QString Courseware::resourceAbsoluteAddress(const QString &id) const
{
    return d->resources.resourceAbsoluteAddress(id);
}

void Courseware::setPrimaryResourceContent(const QString &resourceId, const QString &playlistOrUrl,
                                           const QByteArray &key)
{
    const QString courseId = id();
    // With an id, each story is given the content and updates its own entries. Without one there
    // is no entry to match, so a new one is built below.
    if (!resourceId.isEmpty()) {
        for (Story *story : d->stories)
            story->setPrimaryMediaContent(resourceId, playlistOrUrl, courseId, key);
        return;
    }
    if (d->stories.isEmpty())
        return;
    Story *first = d->stories.first();
    // The same "-1" is added to the primary resource table and named by the entry below, so the
    // two belong together. Each call appends afresh; make it once per loaded content.
    d->core->GetPrimaryResourceManager().Append("-1");
    kiv::MediaResource entry;
    entry.type = 2;
    entry.startTime = 0;
    // The entry covers the whole first story: a duration of 60000 gives start 0 and both end times
    // 60000.
    entry.endTime = first->duration();
    entry.maxEndTime = entry.endTime;
    entry.res = "-1";
    entry.genRes = "-1";
    entry.content = playlistOrUrl.toStdString();
    entry.contentTag = courseId.toLatin1().toStdString();
    // Copied byte for byte with an explicit range, so zero bytes inside the key survive.
    entry.contentData.assign(key.begin(), key.end());
    first->value()->GetPrimaryMedia().Append(entry);
}

void Courseware::addPlaceholderPrimaryMedia()
{
    for (Story *story : d->stories)
        story->addPlaceholderPrimaryMedia();
}

void Courseware::setLaserResId(const QString &id)
{
    d->core->GetLaserManager()->SetResId(id.toStdString());
}

void Courseware::initLaserDatas()
{
    kiv::LaserManager *laser = d->core->GetLaserManager();
    const QString path = resourceAbsoluteFilePath(QString::fromStdString(laser->GetResId()),
                                                  QStringLiteral("json"));
    // This return and the next come before the clear, so without a readable file the track data
    // already held stays. Once the clear has run, JSON that is not an object leaves the track
    // empty.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        kivqbase::logStream(0) << "Can't open the file!" << path;
        return;
    }
    // The resource id survives the clear: the track stays bound to it.
    const std::string resId = laser->GetResId();
    laser->Clear();
    laser->SetResId(resId);
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return;
    const QJsonArray tracks = document.object().value(QLatin1String("laserPen")).toArray();
    for (const QJsonValue &value : tracks) {
        const QJsonObject track = value.toObject();
        kiv::LaserManager::LaserData record;
        record.start = utility::timeTextToMilliseconds(track.value(QLatin1String("drawtime")));
        const int page = track.value(QLatin1String("page")).toInt();
        // Pages count from 1 in the file and from 0 in the record: 3 becomes 2. A missing or
        // non-numeric page reads as 0 and, like a negative one, ends up at index 0.
        record.pageIndex = page < 1 ? 0 : page - 1;
        utility::parseStrPoints(track.value(QLatin1String("points")).toString(), record.samples);
        laser->AddLaserNode(record);
    }
    // Comes after the loop so that every node is present, and is handed the model's pages, so the
    // courseware has to be loaded before the laser data.
    laser->ResetLaserTime(d->core->GetPageManager());
}

Story *Courseware::newStory(qint64 duration, bool primaryVideoAlwaysFullScreen)
{
    kiv::Story *story = d->core->AppendStory(0);
    if (!story)
        return nullptr;
    // The count includes the story just appended, so 1 means it is the first and becomes the
    // start.
    if (d->core->GetStoryCount() == 1)
        story->isStart = true;
    Page *page = d->pages->newPage();
    if (!page) {
        // Takes the story back out, so that a failure leaves no story without a page in the model.
        d->core->RemoveStory(d->core->GetStoryIndex(story));
        return nullptr;
    }
    page->value()->startTime = 0;
    page->value()->endTime = duration;
    page->value()->primaryFullscreen = primaryVideoAlwaysFullScreen;
    // The reference points at the model's page, found by the runtime page's id, and repeats its
    // time range. It is appended before the runtime story is built, so that the model story is
    // complete by then.
    kiv::PageRef reference;
    reference.page = d->core->GetPageManager()->GetById(page->id());
    reference.startTime = 0;
    reference.endTime = duration;
    story->Append(reference);
    return addStoryFromValue(story);
}

Story *Courseware::addStoryFromValue(kiv::Story *story)
{
    auto *runtime = new Story(d->pages, this, story);
    // The list owns the story from here on: clear() deletes it, so callers must not delete the
    // returned pointer.
    d->stories.append(runtime);
    return runtime;
}

void Courseware::appendUnfinishedPicRes()
{
    // False lets the file check run even when the table already has the id.
    supplyPicture(QString::fromLatin1(kPlaceholderPicture), kPlaceholderSize, false);
}

int Courseware::storyCount() const
{
    return d->stories.size();
}
Story *Courseware::storyAt(int index) const
{
    // An index outside the list, -1 included, gives null; storyById() relies on this for an
    // unknown id.
    return d->stories.value(index, nullptr);
}

int Courseware::storyIndexOf(const Story *story) const
{
    return d->stories.indexOf(const_cast<Story *>(story));
}

int Courseware::storyIndexById(int id) const
{
    for (int i = 0; i < d->stories.size(); ++i) {
        if (d->stories[i]->id() == id)
            return i;
    }
    return -1;
}

Story *Courseware::storyById(int id) const
{
    return storyAt(storyIndexById(id));
}

Story *Courseware::storyByPage(const Page *page) const
{
    // When several stories hold the page, the first in list order is returned.
    for (Story *story : d->stories) {
        if (story->pageIndexOf(page) != -1)
            return story;
    }
    return nullptr;
}

Page *Courseware::pageById(int pageId) const
{
    return d->pages->pageById(pageId);
}

Element *Courseware::elementById(int pageId, int elementId, bool withGroupChildren) const
{
    const Page *page = pageById(pageId);
    return page ? page->elementById(elementId, withGroupChildren) : nullptr;
}

void Courseware::reset()
{
    // With no stories the signals are not sent and the model is not touched; use clear() to empty
    // it regardless.
    if (d->stories.isEmpty())
        return;
    emit modelAboutToBeReset();
    clear();
    emit modelReset();
}

void Courseware::clear()
{
    // The exchange empties the list before the first delete, so code running during a story's
    // destruction can't find a half-deleted story through it.
    qDeleteAll(std::exchange(d->stories, {}));
    d->pages->deletePages();
    // The model drops its stories before its page store, so that the store can untie the
    // panel cycles of pages that nothing else holds.
    d->core->Clear();
}

void Courseware::discard()
{
    for (Story *story : d->stories)
        story->discard();
}

void Courseware::notifyPropertyChanged()
{
    emit propertyChanged();
}

void Courseware::resetPonits(int pageId, double scaleX, double scaleY, double offsetX,
                             double offsetY)
{
    d->core->ResetPonits(pageId, scaleX, scaleY, offsetX, offsetY);
}

QString Courseware::setVariableValue(int id, const QString &value)
{
    kiv::Variable *variable = d->core->GetVariableManager().GetById(id);
    if (!variable)
        return QString();
    const QString previous = QString::fromStdString(variable->value);
    variable->value = value.toStdString();
    // Sent after the value is stored, so a slot reads the new one. An unchanged value is announced
    // too.
    emit variableValueChanged(id);
    return previous;
}

bool Courseware::containsExerciseWidget() const
{
    return std::any_of(d->stories.begin(), d->stories.end(),
                       [](const Story *story) { return story->containExerciseWidget(); });
}

void Courseware::updateWidgetScores()
{
    // Goes through the page manager rather than the stories, so pages are reached whether or not a
    // story uses them.
    for (int i = 0; i < d->pages->count(); ++i)
        d->pages->at(i)->updateWidgetScores();
}

WidgetScore Courseware::widgetScore(int pageId, int, int elementId) const
{
    // The key is made of the page and element ids alone, exactly as in setWidgetScore(), so both
    // reach the same record.
    return d->records->widgetRecords().score(WidgetRecords::key(pageId, elementId));
}

void Courseware::setWidgetScore(int pageId, int elementId, const WidgetScore &score)
{
    d->records->widgetRecords().setScore(WidgetRecords::key(pageId, elementId), score);
}

WidgetScore Courseware::widgetTotalScore() const
{
    return d->pages->totalWidgetScore();
}

double Courseware::widgetCorrectRate() const
{
    const WidgetScore sum = widgetTotalScore();
    // A total of 0 never reaches the division, and the cast keeps the fraction: 3 correct of 4
    // gives 0.75.
    return sum.total > 0 && sum.correct > 0 ? double(sum.correct) / sum.total : 0.0;
}

double Courseware::widgetFirstCorrectRate() const
{
    const WidgetScore sum = widgetTotalScore();
    return sum.total > 0 && sum.fcorrect > 0 ? double(sum.fcorrect) / sum.total : 0.0;
}

bool Courseware::haveAllExerciseWidgetsDone() const
{
    for (const Story *story : d->stories) {
        // Stories without exercise widgets are passed over, so they can't hold back the result.
        if (story->containExerciseWidget() && !story->haveAllExerciseWidgetsDone())
            return false;
    }
    return true;
}

bool Courseware::hasArrivedSummaryPage() const
{
    return d->records->hasArrivedSummaryPage();
}

} // namespace kivqplayer
