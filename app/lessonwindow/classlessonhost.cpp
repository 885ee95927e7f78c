/*
 * Runs a lesson from its link to a window on screen. open starts a token request and returns;
 * onTokenResolved then signs the student in, builds the window if there is none yet, and opens the
 * lesson. The lesson view and download page share one facade, and both are children of the window,
 * so they go with it. The static calls prepare the library and read the configured link before any
 * of that.
 */
#include "classlessonhost.h"

#include "corvane.h"
#include "corvaneinitialize.h"
#include "corvanewidget.h"
#include "downloadmanagerwidget.h"
#include "lessonresources.h"
#include "playerresources.h"
#include "tokenresolver.h"
#include "windowplace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>
#include <QWidget>

namespace lessonwindow {

namespace {

// The library's settings file: the one CORVANE_SETTINGS names, else "corvane.ini" beside the
// program, as the library itself reads it.
QString lessonSettingsPath()
{
    const QString named = qEnvironmentVariable("CORVANE_SETTINGS");
    return named.isEmpty()
        ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("corvane.ini"))
        : named;
}

// Where the screen has room: the lesson window wide enough for the player's control bar and
// the right bar beside it, the download page for its rows.
const QSize kLessonWindowSize(1280, 800);
// An upper limit: buildWindow cuts it down to the lesson window's size.
const QSize kDownloadPageSize(760, 560);

} // namespace

ClassLessonHost::ClassLessonHost(QObject *parent)
    : QObject(parent)
    , m_corvane(std::make_unique<qcorvane::Corvane>())
{
}

ClassLessonHost::~ClassLessonHost()
{
    // The lesson view uses the facade's objects until it is gone.
    m_window.reset();
    m_corvane.reset();
}

bool ClassLessonHost::initialize(QString *error)
{
    // The library is not started unless both trees register. error is written without a check, so
    // it must not be null.
    if (!resourcetrees::registerPlayer() || !resourcetrees::registerLesson()) {
        *error = QStringLiteral("the resource trees %1 and %2 are missing")
                     .arg(resourcetrees::playerFile(), resourcetrees::lessonFile());
        return false;
    }
    if (!qcorvane::Initialize(QString())) {
        *error = QStringLiteral("the lesson library did not start (is there an audio output "
                                "device?)");
        return false;
    }
    return true;
}

void ClassLessonHost::uninitialize()
{
    qcorvane::UnInitialize();
}

QString ClassLessonHost::settingsLessonLink(QString *error)
{
    const QString path = lessonSettingsPath();
    const QFileInfo info(path);
    if (!info.isFile()) {
        *error = QStringLiteral("no lesson settings in %1").arg(path);
        return QString();
    }
    // The link carries the lesson's ticket and sign.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // One group or other bit is enough to refuse the file: mode 0640 fails on group read, 0600
    // passes.
    if (info.permissions() & others) {
        *error = QStringLiteral("%1 holds a lesson link's secrets: only its owner may read it")
                     .arg(path);
        return QString();
    }
    const QString link
        = QSettings(path, QSettings::IniFormat).value(QStringLiteral("demo/lessonLink")).toString();
    if (link.isEmpty())
        *error = QStringLiteral("%1 names no lesson link (demo/lessonLink)").arg(path);
    return link;
}

void ClassLessonHost::open(const QString &link, int userId, const QString &userName)
{
    // Kept because the token arrives later, when the arguments of this call are gone.
    m_link = link;
    m_userId = userId;
    m_userName = userName;
    // Drops a request still under way, so that its answer cannot sign in with the new link's
    // details.
    delete m_resolver;
    m_resolver = new qcorvane::TokenResolver(this);
    connect(m_resolver, &qcorvane::TokenResolver::resolved, this,
            [this](const QString &token, const QString &) { onTokenResolved(token); });
    // This failure is reported before open returns, so signedIn has to be connected beforehand.
    if (!m_resolver->resolve(link))
        emit signedIn(false);
}

void ClassLessonHost::onTokenResolved(const QString &token)
{
    // The resolver is still emitting the signal that led here, so it cannot be deleted on the
    // spot.
    m_resolver->deleteLater();
    m_resolver = nullptr;
    if (token.isEmpty()) {
        emit signedIn(false);
        return;
    }
    // The credentials and network state go to the facade before the lesson opens.
    m_corvane->setUserToken(m_userId, m_userName, token);
    m_corvane->notifyNetworkState(true);
    // A later lesson reuses the window. Building it also creates m_downloads, which the next step
    // needs.
    if (!m_window)
        buildWindow();
    m_downloads->setToken(m_userId, token);
    m_window->show();
    m_corvane->openLesson(m_link);
    // Emitted last, so a slot already finds window() set and the lesson requested.
    emit signedIn(true);
}

void ClassLessonHost::buildWindow()
{
    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(QCoreApplication::applicationName());
    auto *layout = new QHBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_lessonWidget = new qcorvane::CorvaneWidget(m_corvane.get(), m_window.get());
    layout->addWidget(m_lessonWidget);
    // Without a screen there is no area to fit into, so just the size is set.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_window->setGeometry(
            kivcommon::windowPlace(kLessonWindowSize, screen->availableGeometry()));
    else
        m_window->resize(kLessonWindowSize);
    // The download page is a window of its own over the lesson window, where its rows have the
    // room they are laid out for; it goes with the lesson window.
    auto *page = new QWidget(m_window.get(), Qt::Window);
    page->setWindowTitle(tr("Downloads"));
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_downloads = new qcorvane::DownloadManagerWidget(m_corvane.get(), page);
    pageLayout->addWidget(m_downloads);
    // Takes the smaller value in each direction: a 1280 x 800 window leaves 760 x 560, a 700 x 500
    // one gives 700 x 500.
    page->resize(kDownloadPageSize.boundedTo(m_window->size()));
    connect(m_downloads, &qcorvane::DownloadManagerWidget::playRequested, m_corvane.get(),
            [this](const qcorvane::LessonInfo &lesson) {
                m_corvane->openOfflineLesson(lesson);
                m_window->raise();
                m_window->activateWindow();
            });
    // The receiver object ends the connection when it is destroyed, so the lambda is not called
    // after the page has gone.
    connect(m_lessonWidget, &qcorvane::CorvaneWidget::viewDownloadsRequested, m_downloads,
            [this] { showDownloads(); });
    connect(m_lessonWidget, &qcorvane::CorvaneWidget::fullScreenChanged, m_window.get(),
            [this](bool full) { full ? m_window->showFullScreen() : m_window->showNormal(); });
}

void ClassLessonHost::showDownloads()
{
    // There is no page until a first sign-in has succeeded; the call then does nothing.
    if (!m_downloads)
        return;
    m_downloads->setCurrentView(qcorvane::DownloadingView);
    QWidget *page = m_downloads->window();
    // Centred just when it is hidden, so a page the user has moved stays put. Over a 1280 x 800
    // window at 0, 0 the centres are 639, 399 and 379, 279, which puts a 760 x 560 page at 260,
    // 120.
    if (!page->isVisible())
        page->move(m_window->geometry().center() - page->rect().center());
    page->show();
    page->raise();
    page->activateWindow();
}

void ClassLessonHost::showNotes()
{
    if (!m_lessonWidget)
        return;
    // Reaches the button by its object name and acts as a user's click would. If no button has
    // that name, nothing happens.
    if (auto *button = m_lessonWidget->findChild<QPushButton *>(QStringLiteral("note_button")))
        button->click();
}

} // namespace lessonwindow
