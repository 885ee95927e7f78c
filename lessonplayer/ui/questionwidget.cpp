/*
 * Hosts a web page for the open lesson and answers its calls to the player. The constructor
 * registers three handlers on the bridge and publishes it over the web channel before a page is
 * loaded; setLesson then builds the address and loads it. A handler gets its parameters as JSON
 * text and replies through answer with the callback id it was given. When the render process ends,
 * load runs again from the stored ids, within a limit that setLesson resets.
 */
#include "questionwidget.h"

#include "globalsettings.h"
#include "lessonplayer.h"
#include "logstream.h"
#include "usersettings.h"
#include "webbridge.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkCookie>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace qcorvane {

namespace {

// A page that keeps crashing is not reloaded more often than this in the window below.
constexpr int kCrashReloads = 3;
constexpr int kCrashWindowMs = 60000;

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QUrl questionPageUrl(int classId, int lessonId)
{
    const QString pattern
        = GlobalSettings::instance()->serviceEnvironment.urls.value("question_webPage").url;
    return QUrl(pattern.arg(classId).arg(lessonId));
}

// An integral JSON number, else fallback.
int integerOr(const QJsonValue &value, int fallback)
{
    // A number such as 12 or 12.0 gives 12, while 12.5 and the string "12" give fallback.
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    return number == double(int(number)) ? int(number) : fallback;
}

} // namespace

QString getSuccessResult(const QJsonObject &data)
{
    return compact({ { "status", 0 }, { "data", data } });
}

QString getFailureResult(const QString &message)
{
    return compact({ { "status", 1 }, { "message", message } });
}

QuestionWidget::QuestionWidget(UserSettings *settings, LessonPlayer *player, QWidget *parent)
    : ModuleWidget(parent)
    , m_settings(settings)
    , m_player(player)
    , m_view(new QWebEngineView(this))
    , m_channel(new QWebChannel(this))
    , m_bridge(new WebBridge(this))
    , m_icon(QStringLiteral(":/corvane/style/images/main/question.png"))
    , m_selectedIcon(QStringLiteral(":/corvane/style/images/main/question_selected.png"))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(m_view);
    connect(m_view, &QWebEngineView::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                onRenderProcessTerminated(status, exitCode);
            });

    m_bridge->registerMethod(QStringLiteral("kiv.GetPlayPosition"), this,
                             &QuestionWidget::getPlayerCurrentTime);
    m_bridge->registerMethod(QStringLiteral("kiv.GotoPlayPosition"), this,
                             &QuestionWidget::setPlayerCurrentTime);
    m_bridge->registerMethod(QStringLiteral("kiv.showImage"), this, &QuestionWidget::previewImage);
    // Only the scheme, host and port of this address are kept, so the ids 0 and 0 merely fill the
    // pattern.
    m_bridge->trust(m_view->page(), questionPageUrl(0, 0));

    m_channel->registerObject(QStringLiteral("VNApp"), m_bridge);
    // The channel owns the bridge from here on, so the bridge is destroyed with the channel that
    // publishes it.
    m_bridge->setParent(m_channel);
    m_view->page()->setWebChannel(m_channel);
    // The script runs when a document is created, so it has to be in place before the first load.
    m_bridge->injectToPage(*m_view->page());
}

QuestionWidget::~QuestionWidget() = default;

QIcon QuestionWidget::icon() const
{
    return m_icon;
}

QIcon QuestionWidget::selectedIcon() const
{
    return m_selectedIcon;
}

void QuestionWidget::setLesson(int classId, int lessonId)
{
    m_classId = classId;
    m_lessonId = lessonId;
    // A new lesson gets its full number of crash reloads, even if reloading had stopped for the
    // one before.
    m_crashReloads = 0;
    m_crashReloadsStopped = false;
    load();
}

void QuestionWidget::load()
{
    if (m_classId == -1 || m_lessonId == -1)
        return;
    m_view->load(questionPageUrl(m_classId, m_lessonId));
}

void QuestionWidget::updateCookie()
{
    const TokenCookie &cookie = m_settings->tokenCookie;
    QWebEngineCookieStore *store = m_view->page()->profile()->cookieStore();
    for (const QString &domain : m_settings->webPageCookieDomains()) {
        // A cookie carries a single domain, so one is stored for each; without an expiry date they
        // are session cookies.
        QNetworkCookie networkCookie(cookie.cookieName.toUtf8(), cookie.cookieValue.toUtf8());
        networkCookie.setDomain(domain);
        store->setCookie(networkCookie);
    }
}

void QuestionWidget::answer(const QString &callbackId, const QString &result)
{
    WebBridge::callJsCallback(*m_view->page(), callbackId, result);
}

void QuestionWidget::getPlayerCurrentTime(const QString &, const QString &callbackId)
{
    // Milliseconds are cut to whole seconds: 12999 is answered as "12", a string in the JSON.
    const qint64 seconds = m_player->currentPosition() / 1000;
    answer(callbackId, getSuccessResult({ { "position", QString::number(seconds) } }));
}

void QuestionWidget::setPlayerCurrentTime(const QString &params, const QString &callbackId)
{
    const QJsonObject object = QJsonDocument::fromJson(params.toUtf8()).object();
    const int position = integerOr(object.value("position"), -1);
    // -1 stands for a missing, fractional or non-number position and for text that is no JSON
    // object, so a page asking for -1 itself is refused too.
    if (position == -1) {
        answer(callbackId, getFailureResult(QStringLiteral("invalid parameters")));
        return;
    }
    // Widened before multiplying: from 2147484 seconds on, the milliseconds no longer fit a 32-bit
    // int.
    m_player->setCurrentPosition(qint64(position) * 1000);
    answer(callbackId, getSuccessResult(QJsonObject()));
}

void QuestionWidget::previewImage(const QString &params, const QString &callbackId)
{
    const QJsonObject object = QJsonDocument::fromJson(params.toUtf8()).object();
    const QJsonValue url = object.value("imgUrl");
    if (url.isString()) {
        // A side left out falls back to 509 or 286, but one that is present and not a whole number
        // becomes 0.
        const int width
            = object.contains("imgWidth") ? integerOr(object.value("imgWidth"), 0) : 509;
        const int height
            = object.contains("imgHeight") ? integerOr(object.value("imgHeight"), 0) : 286;
        emit previewImageRequested(url.toString(), QSize(width, height));
    }
    // Success is answered even without a string imgUrl, so the page cannot tell from it whether a
    // preview was requested.
    answer(callbackId, getSuccessResult(QJsonObject()));
}

void QuestionWidget::onRenderProcessTerminated(int status, int exitCode)
{
    const QMetaEnum statuses
        = QMetaEnum::fromType<QWebEnginePage::RenderProcessTerminationStatus>();
    logStream(0) << "WebView:renderProcessTerminated" << statuses.valueToKey(status) << exitCode;
    if (m_crashReloadsStopped)
        return;
    // The window runs from the first crash it counts and does not slide. Crashes at 0, 10 and 20
    // seconds are reloaded and a fourth at 30 stops reloading; a fourth at 61 would instead open a
    // new window and be reloaded. A count of 0 opens one too, since the window of the previous
    // lesson may still be running.
    if (m_crashReloads == 0 || m_crashWindow.hasExpired()) {
        m_crashReloads = 0;
        m_crashWindow.setRemainingTime(kCrashWindowMs);
    }
    if (m_crashReloads == kCrashReloads) {
        m_crashReloadsStopped = true;
        logStream(0) << "WebView: the question page keeps crashing, not reloaded until the "
                        "next lesson";
        return;
    }
    ++m_crashReloads;
    // Queued so that the load starts after this handler has returned; with this as context, the
    // call is dropped if the widget is gone by then.
    QTimer::singleShot(0, this, &QuestionWidget::load);
}

} // namespace qcorvane
