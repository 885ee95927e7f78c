/*
 * Plays lesson links through a plugin loaded at run time; most other feature calls are just
 * journaled. kivPlayer checks the link, gets the host from lessonHost, which loads the plugin when
 * needed, and passes on the link with the current user's details. preloadLessonHost can bring the
 * library into memory beforehand on another thread. The plugin's lesson events flow back into this
 * journal. shutdownLessonHost ends the lesson when the application quits, or at the latest in the
 * destructor.
 */
#include "fentra.h"

#include "iuserinfo.h"
#include "journal.h"
#include "lessonhostinterface.h"
#include "utildata.h"
#include "varnuksettings.h"
#include "vntrace.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QUrl>

namespace {

const QString kLibrary = QStringLiteral("fentra");

void journal(const QString &call, const QStringList &arguments = QStringList())
{
    outside::Journal::record(kLibrary, call, arguments);
}

// The lesson link of kivPlayer's text, or an empty text.
QString lessonLink(const QString &text)
{
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString link = object.value("url").toString();
    // Text that is not a JSON object, or has no "url", ends up with an empty host and so gives
    // empty text, which kivPlayer refuses.
    return QUrl(link).host() == QLatin1String("activate") ? link : QString();
}

// The plugin in the folder the settings name; empty without one.
QString lessonHostPath()
{
    const QString folder = outside::VarnukSettings::text("app/lessonHostDir");
    // The name carries no prefix or suffix, since QPluginLoader and QLibrary try the platform's
    // own, such as "lib" and ".so" on Linux.
    return folder.isEmpty() ? QString()
                            : QDir(folder).filePath(QStringLiteral("fentra_lessonhost"));
}

} // namespace

Fentra::Fentra()
{
    if (QCoreApplication::instance()) {
        setParent(QCoreApplication::instance());
        // aboutToQuit comes before the application deletes its children, so the lesson closes
        // while the application is still whole.
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &Fentra::shutdownLessonHost);
    }
}

Fentra::~Fentra()
{
    shutdownLessonHost();
    // Waiting on a future that never had a task is undefined, so valid() is asked first; the wait
    // keeps the loading thread from outliving this object.
    if (m_preload.valid())
        m_preload.wait();
}

Fentra *Fentra::getInstance()
{
    static Fentra *s_instance = nullptr;
    if (!s_instance) {
        s_instance = new Fentra;
        connect(s_instance, &QObject::destroyed, [] { s_instance = nullptr; });
    }
    return s_instance;
}

void Fentra::schemeOpenWindow(int kind, const QString &text)
{
    journal("Fentra::schemeOpenWindow", { QString::number(kind), text });
}

bool Fentra::kivPlayer(const QString &text)
{
    const QString link = lessonLink(text);
    journal("Fentra::kivPlayer", { link.isEmpty() ? QStringLiteral("refused") : link });
    if (link.isEmpty())
        return false;
    FentraLessonHost *host = lessonHost();
    if (!host)
        return false;
    LessonHostUser user;
    // fromUtf8 copies the texts, so they outlast release(). Without an own user the link still
    // opens, with id 0 and empty texts.
    if (IUserInfo *own = Util::Data::getMySelfUser()) {
        user.userId = int(own->getUserId());
        user.userName = QString::fromUtf8(own->getAccount());
        user.token = QString::fromUtf8(own->getAccessToken());
        own->release();
    }
    return host->openLesson(link, user);
}

FentraLessonHost *Fentra::lessonHost()
{
    // Only a success is remembered: after a failure m_host stays null and the next call tries
    // again.
    if (m_host)
        return m_host;
    const QString path = lessonHostPath();
    if (path.isEmpty()) {
        VN_TRACE(4, 16, 0, "no lesson host folder in the settings");
        return nullptr;
    }
    // The loader is made once and keeps its path, so a folder set after the first attempt has no
    // effect on it.
    if (!m_loader)
        m_loader = new QPluginLoader(path, this);
    // instance() loads the library if need be and gives null on failure. The cast passes null on,
    // and also yields null for a plugin that does not declare the FentraLessonHost interface.
    QObject *plugin = m_loader->instance();
    m_host = qobject_cast<FentraLessonHost *>(plugin);
    // The plugin's class is unknown here, so the signal is looked up and connected by its text
    // signature; a plugin without it still works, only its events are not journaled.
    if (!m_host)
        VN_TRACE(4, 16, 0, "lesson host not loaded: %s", qUtf8Printable(m_loader->errorString()));
    // The plugin has its own copy of the journal: what happens to its lessons comes here.
    else if (plugin->metaObject()->indexOfSignal("lessonEvent(QString,QStringList)") >= 0)
        connect(plugin, SIGNAL(lessonEvent(QString, QStringList)), this,
                SLOT(journalLessonEvent(QString, QStringList)));
    journal("Fentra::loadLessonHost",
            { m_host ? QStringLiteral("loaded") : QStringLiteral("failed") });
    return m_host;
}

void Fentra::preloadLessonHost()
{
    const QString path = lessonHostPath();
    // The future stays valid after the thread ends, as get() is never called, so one preload is
    // started at most. It must be kept in m_preload: destroying it would block until the load is
    // done.
    if (m_host || m_preload.valid() || path.isEmpty())
        return;
    journal("Fentra::preloadLessonHost");
    // Only the mapping and binding of the libraries: the plugin's objects are made on this
    // thread, by kivPlayer. A library once loaded stays loaded.
    m_preload = std::async(std::launch::async, [path] { QLibrary(path).load(); });
}

void Fentra::journalLessonEvent(const QString &event, const QStringList &arguments)
{
    journal(QStringLiteral("lesson ") + event, arguments);
}

void Fentra::shutdownLessonHost()
{
    if (!m_host)
        return;
    journal("Fentra::shutdownLessonHost");
    FentraLessonHost *host = m_host;
    // Cleared before the calls below, so a nested or repeated shutdown returns at once;
    // aboutToQuit, the destructor and IM's destructor can each ask for it.
    m_host = nullptr;
    // The lesson closes first, because its progress is submitted then and the library must still
    // be up.
    host->closeLesson();
    host->shutdown();
}

void Fentra::showModifyFriendByWeb(quint32 userId, quint32 groupId, const QString &text)
{
    journal("Fentra::showModifyFriendByWeb",
            { QString::number(userId), QString::number(groupId), text });
}

void Fentra::showImageViewer(const QString &text)
{
    journal("Fentra::showImageViewer", { text });
}

void Fentra::openWebpageWindow(const QString &url, int width, int height, const QString &title,
                               QWidget *, bool modal, const QVariant &data, bool resizable,
                               bool topmost)
{
    journal("Fentra::openWebpageWindow",
            { url, QString::number(width), QString::number(height), title, QString::number(modal),
              data.toString(), QString::number(resizable), QString::number(topmost) });
}

VnUpdateMgr *VnUpdateMgr::getInstance()
{
    static VnUpdateMgr s_manager;
    return &s_manager;
}

bool VnUpdateMgr::onProgramStarted()
{
    const QString update = outside::VarnukSettings::text("app/update");
    journal("VnUpdateMgr::onProgramStarted", { update });
    // Only the presence of a text counts, not its content: even "0" returns true.
    return !update.isEmpty();
}

void VnUpdateMgr::onLoginSucc(unsigned userId)
{
    journal("VnUpdateMgr::onLoginSucc", { QString::number(userId) });
}

void VnUpdateMgr::onInvalidVersion(unsigned version)
{
    journal("VnUpdateMgr::onInvalidVersion", { QString::number(version) });
}

void VnUpdateMgr::onUpdateLatestVersion(unsigned version, unsigned char flag, QWidget *)
{
    journal("VnUpdateMgr::onUpdateLatestVersion",
            { QString::number(version), QString::number(flag) });
}

void VnUpdateMgr::setDownloadText(const QString &text)
{
    journal("VnUpdateMgr::setDownloadText", { text });
    // Kept for downloadText(); the journal entry alone could not give it back.
    m_downloadText = text;
}

void ConvenientToast::createConvenientToast()
{
    journal("ConvenientToast::createConvenientToast");
}

void ConvenientToast::destroyConvenientToast()
{
    journal("ConvenientToast::destroyConvenientToast");
}

JoinGroupMembership *JoinGroupMembership::getIntance()
{
    static JoinGroupMembership s_join;
    return &s_join;
}

// The widget is ignored and no window opens; the group id goes to the journal.
void JoinGroupMembership::requestJoinGroupMembership(QWidget *, quint32 groupId)
{
    journal("JoinGroupMembership::requestJoinGroupMembership", { QString::number(groupId) });
}
