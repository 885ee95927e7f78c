#include "classlessonhost.h"

#include "corvane.h"
#include "corvaneinitialize.h"
#include "corvanewidget.h"
#include "downloadmanagerwidget.h"
#include "lessonresources.h"
#include "playerresources.h"
#include "tokenresolver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSettings>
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
    m_link = link;
    m_userId = userId;
    m_userName = userName;
    delete m_resolver;
    m_resolver = new qcorvane::TokenResolver(this);
    connect(m_resolver, &qcorvane::TokenResolver::resolved, this,
            [this](const QString &token, const QString &) { onTokenResolved(token); });
    if (!m_resolver->resolve(link))
        emit signedIn(false);
}

void ClassLessonHost::onTokenResolved(const QString &token)
{
    m_resolver->deleteLater();
    m_resolver = nullptr;
    if (token.isEmpty()) {
        emit signedIn(false);
        return;
    }
    m_corvane->setUserToken(m_userId, m_userName, token);
    m_corvane->notifyNetworkState(true);
    if (!m_window)
        buildWindow();
    m_downloads->setToken(m_userId, token);
    m_window->show();
    m_corvane->openLesson(m_link);
    emit signedIn(true);
}

void ClassLessonHost::buildWindow()
{
    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(QStringLiteral("kivhost"));
    m_window->resize(1280, 800);
    auto *layout = new QHBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_lessonWidget = new qcorvane::CorvaneWidget(m_corvane.get(), m_window.get());
    m_downloads = new qcorvane::DownloadManagerWidget(m_corvane.get(), m_window.get());
    m_downloads->setFixedWidth(360);
    layout->addWidget(m_lessonWidget, 1);
    layout->addWidget(m_downloads);
    connect(m_downloads, &qcorvane::DownloadManagerWidget::playRequested, m_corvane.get(),
            &qcorvane::Corvane::openOfflineLesson);
    connect(m_lessonWidget, &qcorvane::CorvaneWidget::viewDownloadsRequested, m_downloads,
            [this] { m_downloads->setCurrentView(qcorvane::DownloadingView); });
    connect(m_lessonWidget, &qcorvane::CorvaneWidget::fullScreenChanged, m_window.get(),
            [this](bool full) { full ? m_window->showFullScreen() : m_window->showNormal(); });
}

void ClassLessonHost::showNotes()
{
    if (!m_lessonWidget)
        return;
    if (auto *button = m_lessonWidget->findChild<QPushButton *>(QStringLiteral("note_button")))
        button->click();
}

} // namespace lessonwindow
