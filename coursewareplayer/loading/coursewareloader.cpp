/*
 * Turns a courseware id, a stored row, an XML text or a media link into a loaded courseware and
 * reports the end through finished(). An online load runs in steps: the content task delivers a
 * body, its XML is parsed once, the fonts, laser resource and watermark are downloaded, and
 * onResponse builds the model. An offline load feeds the stored body to the same onResponse within
 * the call, while XML text and media links bypass it. At most one task is current; watchTask and
 * releaseTask attach and detach it, and notifyFinished clears the busy flag before it emits.
 */
#include "coursewareloader.h"

#include "abstractlinemediaplayer.h"
#include "abstractplayer.h"
#include "checkfont.h"
#include "coursewarestorage.h"
#include "crypt.h"
#include "downloadresourcestask.h"
#include "getcoursewarecontenttask.h"
#include "loadinglimits.h"
#include "loadingresultcode.h"
#include "logstream.h"
#include "messagebox.h"
#include "offlineresourcelist.h"
#include "openurltask.h"
#include "playersettings.h"
#include "requesttransport.h"
#include "resultcode.h"
#include "runtime/courseware.h"
#include "runtime/resource.h"
#include "runtime/resourcefilepath.h"
#include "runtime/resourcemanager.h"

#include "model/element.h"
#include "model/elementtext.h"
#include "model/layer.h"
#include "model/page.h"
#include "model/pagemanager.h"
#include "model/resourcemanager.h"
#include "parser/parsedcourseware.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace kivqplayer {

namespace {

// The same name as the download manager's fallback folder, so that a player and a cache both left
// at their defaults share one place. Changing it here alone would separate them.
const char kDefaultRootName[] = "DUvivadared";

QString playException()
{
    return CoursewareLoader::tr("Play exception");
}

// An offline id names a folder under the data root.
bool isPlainId(const QString &id)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return plain.match(id).hasMatch();
}

// The courseware XML of a content: decrypted when the user-sign record asks for it (null when
// that fails), else as it came.
QString plainContent(const kivqbase::OpenCoursewareResponseBody &body)
{
    if (!body.userSign.encrypt)
        return body.content;
    // An empty result is taken as a failed decryption. Callers test the returned text for
    // emptiness, which also catches a content that arrived empty without encryption.
    const QString xml = body.secondLayerPlain(body.content);
    if (xml.isEmpty())
        kivqbase::logStream(3) << "kivplayer: failed to decrypt content.";
    return xml;
}

// Shown after the load has ended and without waiting for it, so that no task signal is held
// up by the box; it lives over the view and needs nothing of the loader.
void showVersionNotice(QWidget *view, const QString &message)
{
    if (message.isEmpty() || !view)
        return;
    auto *box = new kivqbase::Messagebox(QMessageBox::Warning, CoursewareLoader::tr("Suggestion"),
                                         message, QMessageBox::Close | QMessageBox::Ok, view);
    box->setDefaultButton(QMessageBox::Ok);
    // Non-modal and opened with show(), the box returns control at once. Its parent is the view,
    // so it goes away with it; otherwise it deletes itself when closed.
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

} // namespace

CoursewareLoader::CoursewareLoader(AbstractPlayer *player, kiv::AbstractLineMediaPlayer *linePlayer,
                                   kivqbase::RequestTransport *transport, CoursewareStorage *store,
                                   const QString &rootDir, QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_linePlayer(linePlayer)
    , m_transport(transport)
    , m_store(store)
    , m_givenRoot(rootDir)
    , m_stall(new QTimer(this))
    , m_keys(&kivqbase::crypt::genKeys)
{
    // The timer runs only while the necessary resources download. The short text passed here
    // reaches the log; notifyFinished replaces it with the longer timeout message before it emits.
    m_stall->setSingleShot(true);
    connect(m_stall, &QTimer::timeout, this,
            [this] { notifyFinished(kivqbase::ResultCode::TimedOut, tr("Timeout")); });
}

CoursewareLoader::~CoursewareLoader()
{
    // Nobody is told: whoever listens may be going too.
    stop();
    // Application fonts belong to the whole process, so they would stay registered after the
    // loader is gone.
    uninstallFonts();
}

QString CoursewareLoader::rootDir() const
{
    // Checked again at each call: a given root that disappears later is replaced by the default
    // folder from then on, and one that appears later is taken up.
    if (!m_givenRoot.isEmpty() && QFileInfo(m_givenRoot).isDir())
        return QDir(m_givenRoot).absolutePath();
    const QString root = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                             .absoluteFilePath(QString::fromLatin1(kDefaultRootName));
    QDir().mkpath(root);
    return root;
}

QString CoursewareLoader::coursewareResDir() const
{
    return QDir(rootDir()).absoluteFilePath(QStringLiteral("res"));
}

QString CoursewareLoader::coursewareTempDir() const
{
    return QDir(rootDir()).absoluteFilePath(QStringLiteral("temp"));
}

bool CoursewareLoader::prepareCoursewareDirs() const
{
    const QString res = coursewareResDir();
    const QString temp = coursewareTempDir();
    QDir().mkpath(res);
    QDir().mkpath(temp);
    // The results of mkpath are not used; what counts is that both paths are folders now. A plain
    // file in the place of "res" or "temp" therefore gives false.
    return QFileInfo(res).isDir() && QFileInfo(temp).isDir();
}

void CoursewareLoader::setFolders(Courseware *courseware) const
{
    courseware->setResourceRootDir(coursewareResDir());
    courseware->setResourceTempDir(coursewareTempDir());
}

bool CoursewareLoader::load(Courseware *courseware, const QString &coursewareId)
{
    if (m_busy) {
        emit finished(LoadingResultCode::Busy);
        return false;
    }
    if (!courseware || coursewareId.isEmpty()) {
        emit finished(LoadingResultCode::BadArguments);
        return false;
    }
    if (!prepareCoursewareDirs())
        return false;
    // Sent only after the refusals above, so a refused call does not announce a load.
    emit aboutToLoad();
    m_coursewareId = coursewareId;
    m_courseware = courseware;
    setFolders(courseware);
    courseware->setResourceRootUrl(m_transport->settings().resourceUrl);
    m_busy = true;
    m_m3u8ServiceUrl.clear();

    auto *task = new GetCoursewareContentTask(coursewareId, m_transport, this);
    // The pair is taken from the supply when the task asks for it, not when the load is set up.
    // The supply makes pairs ahead, which spares the fetch the wait for key generation.
    task->setKeyMaker([this](QString &publicKey, QString &privateKey) {
        return m_keys.take(publicKey, privateKey);
    });
    // Kept beside the current task because only a content request can wait for credentials;
    // resume() and isWaitingForAuthentication() use this pointer.
    m_contentTask = task;
    watchTask(task);
    connect(task, &GetCoursewareContentTask::authenticationRequested, this,
            &CoursewareLoader::authenticationRequested);
    connect(task, &GetCoursewareContentTask::received, this,
            &CoursewareLoader::onGetCoursewareContent);
    // Started after the connections are made, so that a task which fails or answers immediately is
    // still heard.
    task->start();
    return true;
}

void CoursewareLoader::onGetCoursewareContent(const kivqbase::OpenCoursewareResponseBody &body)
{
    // The content task ends by itself after this signal; what follows is the loader's.
    releaseTask(false);
    // The courseware is not owned and may have been destroyed while the request was under way; the
    // guarded pointer is null then.
    if (!m_courseware)
        return notifyFinished(kivqbase::ResultCode::LocalFailure, playException());
    // Copied, because the build may run only after the downloads, long after the signal's argument
    // has gone.
    m_body = body;
    const QString xml = plainContent(body);
    // One parse serves the resource list now and the model once the downloads are done.
    kiv::ResourceManager table;
    std::string laserResId;
    // The order matters: the resource table can be read only from a text that parsed. Empty text,
    // a refused parse and a nonzero result from the reader end the load with the same code.
    if (xml.isEmpty() || !m_parsed.Parse(xml.toStdString())
        || m_parsed.ReadResources(table, laserResId) != 0) {
        return notifyFinished(kivqbase::ResultCode::LocalFailure, playException());
    }
    // A temporary manager over the parsed table, needed because the courseware has no model yet.
    // With the root folder set, it can turn resource ids into file paths.
    ResourceManager resources(table);
    resources.setRootDir(m_courseware->resourceRootDir());
    m_courseware->setLaserResId(QString::fromStdString(laserResId));
    kivqbase::DownloadResourcesTask *download = downloadNecessaryResources(
        resources, QString::fromStdString(laserResId), body.copyrightWatermark);
    // Null means that nothing has to be fetched, so the courseware is built within this call.
    if (!download) {
        onResponse(m_body, m_parsed, QString());
        return;
    }
    watchTask(download);
    // Any byte that arrives keeps the download alive; silence for the limit ends the load.
    m_stall->start(loadinglimits::stallTimeoutMs());
    // Restarts the single shot with the interval set above. With a limit of 10 s, for example,
    // progress at 9 s moves the deadline to 19 s, so a slow but steady transfer may take longer
    // than the limit in total.
    connect(download, &kivqbase::DownloadResourcesTask::progress, m_stall,
            qOverload<>(&QTimer::start));
    // Releasing the task also stops the stall timer, so that it cannot report a timeout for
    // downloads that are complete.
    connect(download, &kivqbase::Task::finished, this, [this] {
        releaseTask(false);
        onResponse(m_body, m_parsed, QString());
    });
    download->start();
}

// Lists what must be on disk before the model is built: font resources, the laser resource and the
// watermark. Other resources do not hold up the load. Returns null when the list is empty;
// otherwise the task is a child of the loader and the caller has to start it.
kivqbase::DownloadResourcesTask *
CoursewareLoader::downloadNecessaryResources(const ResourceManager &resources,
                                             const QString &laserResId, const QString &watermarkUrl)
{
    QList<kivqbase::DownloadResource> items;
    for (int i = 0; i < resources.count(); ++i) {
        const Resource resource = resources.at(i);
        const bool necessary = resource.type() == QLatin1String("font")
            || (!laserResId.isEmpty() && resource.id() == laserResId);
        if (!necessary || resource.url().isEmpty())
            continue;
        // Refused names are logged by the check and skipped.
        const QString path = resources.resourceAbsoluteFilePath(resource.id());
        if (path.isEmpty())
            continue;
        const QFileInfo file(path);
        // Equal size is the test for a complete file. One of 800 bytes where the table says 1000
        // is requested again, and so is a missing one.
        if (file.isFile() && file.size() == resource.size())
            continue;
        items.append({ resource.url(), file.fileName(), 1, resource.size() });
    }
    // The watermark comes with no size to compare, so it is listed at each online load that names
    // one, even when the file is already there. Such a load therefore always passes through the
    // download step.
    if (!watermarkUrl.isEmpty()) {
        // The name comes from the service: only a plain one that stays inside the folder.
        const QString name = OfflineResourceList::safeFileNameOf(watermarkUrl);
        if (!name.isEmpty())
            items.append({ watermarkUrl, name, 1, 0 });
        else
            kivqbase::logStream(3) << "kivplayer: refused the watermark's file name.";
    }
    if (items.isEmpty())
        return nullptr;
    return new kivqbase::DownloadResourcesTask(
        this, m_transport, m_transport->settings().resourceUrl, items, coursewareResDir());
}

// Builds the courseware from a body and its parsed XML, for online and offline loads alike, and
// ends the load on each path through notifyFinished. An empty mediaBase means online; offline it
// is the courseware's folder. Both callers pass m_parsed itself as parsed, so that argument is
// cleared along with the member.
int CoursewareLoader::onResponse(const kivqbase::OpenCoursewareResponseBody &body,
                                 const kivparser::ParsedCourseware &parsed,
                                 const QString &mediaBase)
{
    Courseware *courseware = m_courseware;
    if (!courseware || !parsed.IsParsed()) {
        notifyFinished(kivqbase::ResultCode::LocalFailure, playException());
        return kivqbase::ResultCode::LocalFailure;
    }
    courseware->setId(m_coursewareId);
    courseware->setInfo(body);
    if (PlayerSettings *settings = m_player ? m_player->settings() : nullptr) {
        // An identity the player already has is kept; the record only fills an empty one, and id
        // and name are then set together so that they belong to the same user. The business data
        // follows the same rule, while the offline expiry is taken from each body.
        if (settings->userId().isEmpty()) {
            settings->setUserId(body.userSign.userID);
            settings->setUserName(body.userSign.userName);
        }
        if (settings->bizData().isEmpty())
            settings->setBizData(body.userSign.bizData);
        settings->setOfflineExpired(body.userSign.offlineExpired);
    }
    courseware->load(parsed);
    // The model is built, so the parse result is dropped to free its memory; parsed refers to the
    // same object and must not be read below this line.
    m_parsed.Clear();
    // The reader gives every courseware it accepts at least one story.
    if (courseware->storyCount() == 0) {
        notifyFinished(kivqbase::ResultCode::LocalFailure, playException());
        return kivqbase::ResultCode::LocalFailure;
    }
    // Read after the XML, which replaces the laser track with its own empty one.
    courseware->initLaserDatas();
    // Fetched before the end is announced, because it reads the courseware and the loader may not
    // exist afterwards.
    const QString notice = checkXMLVersion();
    // The previous courseware's fonts go first, so that the list holds only those of the current
    // one. The text is remapped last, after the courseware's own fonts are registered.
    uninstallFonts();
    installFonts();
    mapFontFamilies();
    for (const kivqbase::M3u8Info &entry : body.m3u8s) {
        QString content;
        // Three cases: an encrypted body with playlist text gives the decrypted text, an
        // unencrypted one gives the text as it came, and an entry without text gives its URL. The
        // URL is used as it stands even when the body is encrypted.
        if (body.userSign.encrypt && !entry.content.isEmpty())
            content = body.secondLayerPlain(entry.content);
        else
            content = entry.content.isEmpty() ? entry.url : entry.content;
        courseware->setPrimaryResourceContent(entry.resourceId, content, entry.key.toUtf8());
    }
    setM3u8ServiceUrl(body, mediaBase);
    // A slot of finished() may destroy the view, or the player with it. The guarded pointer is
    // then null and the notice is dropped.
    const QPointer<QWidget> view = m_player ? m_player->view() : nullptr;
    notifyFinished(kivqbase::ResultCode::Success);
    // The loader may be gone now; the box needs only the view.
    showVersionNotice(view, notice);
    return 0;
}

// Returns the notice for the user, or an empty text when none is due. Version "1.7" asks for an
// upgrade; "1.6" suggests one only if the version code is above 0; "1.5" gives nothing. A name
// that is not a number reads as 0 and gives nothing either.
QString CoursewareLoader::checkXMLVersion() const
{
    constexpr double kPlayerVersion = 1.6;
    const double version = m_courseware->versionName().toDouble();
    if (version > kPlayerVersion)
        return tr("Please upgrade the new player to play this lesson.");
    // Compares with a relative tolerance of 1e-12, since a version read from text need not equal
    // the constant bit for bit.
    const bool same = std::fabs(version - kPlayerVersion) * 1e12
        <= std::min(std::fabs(version), kPlayerVersion);
    if (same && m_courseware->versionCode() > 0)
        return tr("Upgrade the new version of the player for a better experience.");
    return QString();
}

void CoursewareLoader::uninstallFonts()
{
    for (const auto &font : qAsConst(m_installedFonts))
        QFontDatabase::removeApplicationFont(font.second);
    m_installedFonts.clear();
}

void CoursewareLoader::installFonts()
{
    const ResourceManager *resources = m_courseware->resourceManager();
    for (int i = 0; i < resources->count(); ++i) {
        const Resource resource = resources->at(i);
        if (resource.type() != QLatin1String("font"))
            continue;
        const QString path = resources->resourceAbsoluteFilePath(resource.id());
        if (path.isEmpty())
            continue;
        const int id = QFontDatabase::addApplicationFont(path);
        // A file that is missing or is no usable font gives -1. It is left out of the list and the
        // courseware loads without it.
        if (id != -1)
            m_installedFonts.append({ path, id });
    }
}

// Rewrites the font family inside the text elements' stored markup when the named font is not
// installed. It changes the loaded model in memory, so it has to run after courseware->load().
// Only the exact spelling is matched: a blank after the colon or double quotes leave the text as
// it is.
void CoursewareLoader::mapFontFamilies()
{
    const std::string pattern
        = QStringLiteral("font-family:'%1'").arg(QString::fromUtf8("微软雅黑")).toStdString();
    const kiv::PageManager *pages = m_courseware->pageManager();
    for (int i = pages->GetCount() - 1; i >= 0; --i) {
        const kiv::SharedPtr<kiv::Page> page = pages->GetAt(i);
        if (!page)
            continue;
        for (int j = 0; j < page->GetLayerCount(); ++j) {
            const kiv::ElementList &elements = page->GetLayerAt(j)->GetElementList();
            for (int k = 0; k < elements.GetElementCount(); ++k) {
                kiv::Element *element = elements.GetElementAt(k);
                // The type name is what makes the static_cast below valid.
                if (element->GetTypeName() != kiv::ElementText::kType)
                    continue;
                auto *text = static_cast<kiv::ElementText *>(element);
                if (text->content.find(pattern) == std::string::npos
                    || CheckFont::isYaheiIntalled()) {
                    continue;
                }
                const QString replacement = CheckFont::isCompatibleFontInstalled()
                    ? QStringLiteral("font-family:'Helvetica Neue'")
                    : QStringLiteral("font-family:'Source Han Sans CN Regular'");
                text->content = QString::fromStdString(text->content)
                                    .replace(QString::fromStdString(pattern), replacement)
                                    .toStdString();
            }
        }
    }
}

void CoursewareLoader::setM3u8ServiceUrl(const kivqbase::OpenCoursewareResponseBody &body,
                                         const QString &mediaBase)
{
    m_m3u8ServiceUrl = mediaBase;
    // An offline courseware's segments and keys are in its folder, whichever host its stored
    // playlists came from.
    if (!mediaBase.isEmpty() || body.m3u8s.isEmpty())
        return;
    const QString url = body.m3u8s.first().url.trimmed();
    // A path without a host yields no base, so the URL stays empty.
    if (url.isEmpty() || url.startsWith(QLatin1Char('/')))
        return;
    const int scheme = url.indexOf(QLatin1String("://"));
    // The search for the first slash starts behind "://". With "https" the separator is at index 5
    // and the search begins at 8, so the base is the scheme and host without a trailing slash.
    // Without a scheme the search starts at 0, and a URL with no further slash leaves the base
    // empty.
    const int slash = url.indexOf(QLatin1Char('/'), scheme > 0 ? scheme + 3 : 0);
    if (slash >= 0)
        m_m3u8ServiceUrl = url.left(slash);
}

bool CoursewareLoader::loadOffline(Courseware *courseware, const QString &coursewareId)
{
    // Ends without a signal, like the online load does when its folders cannot be made.
    if (!QFileInfo(rootDir()).isDir())
        return false;
    if (!courseware || !isPlainId(coursewareId)) {
        emit finished(LoadingResultCode::BadArguments);
        return false;
    }
    // The user id is part of the key of the stored row, so the player's settings must hold the id
    // the content was saved under before this call.
    const QString userId
        = m_player && m_player->settings() ? m_player->settings()->userId() : QString();
    const QString stored = m_store ? m_store->getContent(coursewareId, userId) : QString();
    // Another user's row decrypts to unreadable text: it is as absent as a missing one.
    const QJsonDocument document = QJsonDocument::fromJson(stored.toUtf8());
    if (!document.isObject()) {
        emit finished(LoadingResultCode::NoOfflineContent);
        return false;
    }
    m_coursewareId = coursewareId;
    m_courseware = courseware;
    setFolders(courseware);
    courseware->setResourceRootUrl(QString());
    const auto body = kivqbase::OpenCoursewareResponseBody::fromJsonObject(document.object());
    const QString xml = plainContent(body);
    // Cleared first, so that a content which fails to decrypt leaves an unparsed object.
    // onResponse then refuses it instead of building an earlier parse.
    m_parsed.Clear();
    if (!xml.isEmpty())
        m_parsed.Parse(xml.toStdString());
    return onResponse(body, m_parsed, QDir(rootDir()).absoluteFilePath(coursewareId)) == 0;
}

bool CoursewareLoader::load(Courseware *courseware, const QString &coursewareId,
                            const QString &name, const QString &xml)
{
    // These refusals, a running load included, are silent; only the returned false tells the
    // caller.
    if (!courseware || coursewareId.isEmpty() || m_busy || !prepareCoursewareDirs())
        return false;
    m_m3u8ServiceUrl.clear();
    courseware->setId(coursewareId);
    setFolders(courseware);
    courseware->setName(name);
    courseware->loadFromXml(xml);
    if (courseware->storyCount() == 0) {
        kivqbase::logStream(3) << "kivplayer: error: " << kivqbase::ResultCode::LocalFailure
                               << ", msg:" << playException();
        emit finished(kivqbase::ResultCode::LocalFailure, playException());
        return false;
    }
    // notifyFinished does this for the other paths; here no task runs, so the end is emitted
    // directly.
    courseware->addPlaceholderPrimaryMedia();
    emit finished(kivqbase::ResultCode::Success);
    return true;
}

bool CoursewareLoader::openUrl(Courseware *courseware, const QString &url, qint64 startMs)
{
    // An empty link is refused without a signal, even while another load is running.
    if (url.isEmpty())
        return false;
    if (m_busy) {
        emit finished(LoadingResultCode::Busy);
        return false;
    }
    m_busy = true;
    m_m3u8ServiceUrl.clear();
    auto *task = new OpenUrlTask(url, startMs, courseware, m_linePlayer, this);
    watchTask(task);
    connect(task, &kivqbase::Task::finished, this, [this] {
        releaseTask(false);
        notifyFinished(kivqbase::ResultCode::Success);
    });
    task->start();
    return true;
}

// Makes the task the current one and routes its failure to the end of the load. Success is
// connected by the callers, because what follows differs: a build after the downloads, a plain end
// after a media link.
void CoursewareLoader::watchTask(kivqbase::Task *task)
{
    m_currentTask = task;
    connect(task, &kivqbase::Task::failed, this, [this](int code, const QString &message) {
        releaseTask(false);
        notifyFinished(code, message);
    });
}

void CoursewareLoader::releaseTask(bool stop)
{
    m_stall->stop();
    if (kivqbase::Task *task = m_currentTask.data()) {
        // Forgotten and disconnected before terminate(), so that a signal sent while the task
        // stops cannot come back into the loader and end the load again.
        m_currentTask.clear();
        disconnect(task, nullptr, this, nullptr);
        // The progress signal goes straight to the timer, so disconnecting the loader alone would
        // let late bytes start it again.
        disconnect(task, nullptr, m_stall, nullptr);
        // Stops what still runs (transfers, the medium); its own end reaches nobody.
        if (stop)
            task->terminate();
    }
}

void CoursewareLoader::notifyFinished(int code, const QString &message)
{
    releaseTask();
    m_contentTask.clear();
    m_parsed.Clear();
    QString text = message;
    if (code != kivqbase::ResultCode::Success) {
        kivqbase::logStream(3) << "kivplayer: error: " << code << ", msg:" << text;
        if (code == kivqbase::ResultCode::TimedOut)
            text = tr("Timeout to get courseware content.");
    }
    if (code == kivqbase::ResultCode::Success && m_courseware)
        m_courseware->addPlaceholderPrimaryMedia();
    // Reset before the signal, so that a slot may start the next load at once. The emit stays last
    // because a slot may also delete the loader.
    m_busy = false;
    emit finished(code, text);
}

void CoursewareLoader::cancel()
{
    // Remembered because stop() resets the flag. A cancel while idle sends nothing but still
    // forgets the courseware, its id and the media base URL.
    const bool running = m_busy;
    stop();
    // The running load ends like any other, so that whoever waits for it (the view's loading
    // mask) stops waiting.
    if (running)
        emit finished(kivqbase::ResultCode::Cancelled, tr("Cancelled."));
}

// Installed fonts are left alone here: they stay until the next build replaces them or the loader
// is destroyed.
void CoursewareLoader::stop()
{
    releaseTask();
    m_contentTask.clear();
    m_parsed.Clear();
    m_busy = false;
    m_courseware.clear();
    m_coursewareId.clear();
    m_m3u8ServiceUrl.clear();
}

bool CoursewareLoader::isWaitingForAuthentication() const
{
    return m_contentTask && m_contentTask->isWaitingForAuthentication();
}

// Does nothing unless a content request is still held, so it may be called at any time.
void CoursewareLoader::resume()
{
    if (m_contentTask)
        m_contentTask->resume();
}

} // namespace kivqplayer
