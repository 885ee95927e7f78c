/*
 * Joins the user settings, the service client and the lesson view behind one object. A new token
 * goes into the settings, whose tokenChanged signal makes updateCommonHeaders rewrite the client's
 * headers. Lesson commands go straight to the view, checked on each call because its widget may
 * not exist yet or be gone already. Log lines come in through logHandler, which emits them and
 * reports the severe ones through the client.
 */
#include "corvane.h"

#include "corvane_p.h"
#include "corvanesettings.h"
#include "corvaneview.h"
#include "globalsettings.h"
#include "lessondownloadlist.h"
#include "logstream.h"
#include "requesttransport.h"
#include "usersettings.h"

namespace qcorvane {

Corvane::Corvane(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<CorvanePrivate>())
{
    d->userSettings = new UserSettings(this);
    d->transport = new RequestTransport(this);
    d->transport->urls = GlobalSettings::instance()->serviceEnvironment.urls;
    d->downloads = new LessonDownloadList(this);
    // Installed once the transport exists, because logHandler sends severe lines through it. The
    // last argument is the key removeLogHandler takes in the destructor.
    installLogHandler(
        { [this](int level, const QString &text) { logHandler(level, text); }, this });
    // setTokenCookie emits this signal as well, so a token set together with its cookie also
    // reaches the headers.
    connect(d->userSettings, &UserSettings::tokenChanged, this, &Corvane::updateCommonHeaders);
}

Corvane::~Corvane()
{
    // First: a line written while the objects below go would reach a half-deleted facade.
    removeLogHandler(this);
    // Deleted here while d still exists; as children they would otherwise go only in QObject's
    // destructor, after d. Each leaves its parent's list when deleted, so none is deleted twice.
    delete d->transport;
    delete d->userSettings;
    delete d->downloads;
}

void Corvane::setUserToken(int userId, const QString &userName, const QString &token)
{
    d->userSettings->tokenCookie.userId = userId;
    d->userSettings->tokenCookie.userName = userName;
    // The reports carry it.
    d->transport->userId = userId;
    // Last, because it emits tokenChanged: listeners then find the new id and name already in
    // place.
    d->userSettings->setToken(token);
}

void Corvane::notifyNetworkState(bool online)
{
    d->userSettings->notifyNetworkState(online);
}

void Corvane::setEyeGuardOpened(bool opened)
{
    d->userSettings->eyeGuardOpened = opened;
}

void Corvane::openLesson(const QString &url)
{
    if (!d->view) {
        logStream(0) << "corvane: no lesson widget to open the lesson in";
        return;
    }
    // The view is stopped first, so the lesson opened before does not play on into the new one.
    d->view->stop();
    d->view->openLesson(url);
}

void Corvane::openOfflineLesson(const LessonInfo &lesson)
{
    if (!d->view) {
        logStream(0) << "corvane: no lesson widget to open the offline lesson in";
        return;
    }
    d->view->stop();
    d->view->openOfflineLesson(lesson);
}

void Corvane::play()
{
    if (d->view)
        d->view->play();
}

void Corvane::pause()
{
    if (d->view)
        d->view->pause();
}

void Corvane::stop()
{
    if (d->view)
        d->view->stop();
}

void Corvane::closeLesson()
{
    if (d->view)
        d->view->closeLesson();
}

bool Corvane::isPlaying() const
{
    return d->view && d->view->isPlaying();
}

bool Corvane::submitStudyProgress()
{
    return d->view && d->view->submitStudyProgress();
}

bool Corvane::submitStudyResult()
{
    return d->view && d->view->submitStudyResult();
}

void Corvane::logHandler(int level, const QString &text)
{
    emit logRequested(level, text);
    // The number is padded to four places, so "boom" is reported as "   0 boom". The text is
    // filled in last, which leaves a "%1" inside it untouched.
    if (level >= 3)
        d->transport->sendLogReport(QLatin1String(LogReport::kCriticalLineType),
                                    QLatin1String(LogReport::kCriticalLineId),
                                    QStringLiteral("%1 %2").arg(0, 4).arg(text), 1);
}

void Corvane::updateCommonHeaders()
{
    const QString &token = d->userSettings->tokenCookie.token;
    // The list is replaced whole, so no header keeps an earlier token.
    d->transport->headers = { { QStringLiteral("access_token"), token },
                              { QStringLiteral("Varnuk-Access-Token"), token },
                              { QStringLiteral("Varnuk-App-Key"), DeploymentSettings::appKey() } };
}

} // namespace qcorvane
