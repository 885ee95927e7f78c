/*
 * Hosts one player in a window and carries a run from the first open to an exit code. The
 * constructor wires the window, player and timer together; start() hands over the credentials and
 * opens what the options name, and the player's signals do the rest. A load failure, too many
 * refused credentials, the run time's end and a closed window all meet in finish(), which acts
 * once, saves the results and emits the code. start() may therefore return true for a run that has
 * already finished.
 */
#include "playerhost.h"

#include "player.h"
#include "playersettings.h"
#include "playerwidget.h"

#include <QBuffer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>

namespace kivhost {

namespace {

// A service that refuses this many fresh credentials in a row will not take them.
constexpr int kMaxRefusals = 3;
// 1,048,576 bytes, the bound for the kept settings text.
constexpr int kTextLimit = 1 << 20;
constexpr qint64 kDefaultContentBytes = 64 * 1024 * 1024;

QTextStream &err()
{
    static QTextStream s_err(stderr);
    return s_err;
}

// A file that cannot be opened or is over the limit gives the same empty string as an empty file;
// callers cannot tell them apart.
QString readText(const QString &path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The most bytes of courseware XML the player takes from its service, so also from a file.
qint64 contentLimit()
{
    const QSettings settings(SignIn::settingsPath(), QSettings::IniFormat);
    bool ok = false;
    const qint64 limit = settings.value(QStringLiteral("limits/contentBytes")).toLongLong(&ok);
    // A missing, non-numeric, zero or negative entry falls back to 67,108,864 bytes.
    return ok && limit > 0 ? limit : kDefaultContentBytes;
}

// Only a regular file: a device or a pipe would be read until memory ran out, or for ever.
bool readXml(const QString &path, QString *xml, QString *error)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        *error = QStringLiteral("%1 cannot be read").arg(path);
        return false;
    }
    if (!info.isFile()) {
        *error = QStringLiteral("%1 is not a regular file").arg(path);
        return false;
    }
    const qint64 limit = contentLimit();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 cannot be read").arg(path);
        return false;
    }
    // The size may change after the check: no more than the limit is read either way.
    const QByteArray bytes = file.read(limit + 1);
    // The one extra byte asked for reveals an oversized file: with a limit of 100, a file of 100
    // bytes yields 100 and passes, while any larger one yields 101 and is refused.
    if (bytes.size() > limit) {
        *error = QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(limit);
        return false;
    }
    *xml = QString::fromUtf8(bytes);
    return true;
}

// QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed or
// short write leaves an earlier file intact. A folder that could not be made shows up as a failed
// open.
bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

PlayerHost::PlayerHost(const HostOptions &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_signIn(SignIn::read())
    , m_window(std::make_unique<QWidget>())
{
    m_window->setWindowTitle(QStringLiteral("kivhost"));
    m_window->resize(1280, 800);
    m_window->installEventFilter(this);
    // Starts from the settings that finish() wrote at the end of an earlier run, or from an empty
    // text when there are none.
    m_player = new kivqplayer::Player(m_options.dataRoot, readText(keptSettingsPath(), kTextLimit),
                                      m_window.get());
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_player->view());

    connect(m_player, &kivqplayer::Player::loadFinished, this, &PlayerHost::onLoadFinished);
    connect(m_player, &kivqplayer::Player::authenticationRequested, this,
            &PlayerHost::onAuthenticationRequested);
    connect(m_player, &kivqplayer::Player::error, this, [](int code, const QString &message) {
        err() << "kivhost: playback error " << code << ": " << message << Qt::endl;
    });
    // Lines above level 4 reach only this signal; the others are in the message log already.
    connect(m_player, &kivqplayer::Player::logRequested, this,
            [](int level, const QString &message) {
                if (level > 4)
                    err() << message << Qt::endl;
            });
    connect(m_player->view(), &kivqplayer::PlayerWidget::fullScreenChanged, m_window.get(),
            [this](bool full) { full ? m_window->showFullScreen() : m_window->showNormal(); });
    // Only configured here; the timer starts once a courseware has loaded.
    m_runTime.setSingleShot(true);
    connect(&m_runTime, &QTimer::timeout, this, [this] { finish(0); });
}

PlayerHost::~PlayerHost()
{
    // The player deletes its widget; the window goes after it.
    delete m_player;
}

QString PlayerHost::keptSettingsPath()
{
    // The folder depends on the application name, which must be set before the first call, or the
    // settings land elsewhere.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("player.json"));
}

bool PlayerHost::start(QString *error)
{
    kivqplayer::PlayerSettings *settings = m_player->settings();
    // The learner and the credentials go in before any open call, since a load may begin, or even
    // fail, inside it.
    settings->setUserId(m_signIn.userId);
    settings->setUserName(m_signIn.userName);
    m_player->setAuthentication(m_signIn.tenantId, m_signIn.userSign, m_signIn.accessToken);
    m_player->setCoursewareLang(QStringLiteral("en"));
    m_window->show();

    // "unit.one.xml" gives "unit.one", since only the last suffix is cut. Content mode passes this
    // as the name and also uses it as the id when none was given.
    const QString name = QFileInfo(m_options.xmlFile).completeBaseName();
    QString id = m_options.courseware;
    if (id.isEmpty()) {
        // A courseware named on the command line wins; these are the fallbacks for each mode.
        switch (m_options.mode) {
        case HostOptions::Mode::Link:
            id = m_signIn.mediaLink;
            break;
        case HostOptions::Mode::Content:
            id = name;
            break;
        default:
            // value(0) gives an empty string when no ids are listed, which the check below turns
            // into an error message.
            id = m_signIn.coursewareIds.value(0);
        }
    }
    if (id.isEmpty()) {
        *error = QStringLiteral("no courseware: name one, or point KIVPLAYER_SETTINGS at the "
                                "file the school service wrote (%1 names none)")
                     .arg(SignIn::settingsPath());
        return false;
    }
    bool accepted = false;
    switch (m_options.mode) {
    case HostOptions::Mode::Online:
        accepted = m_player->open(id, m_options.story, m_options.startMs);
        break;
    case HostOptions::Mode::Offline:
        accepted = m_player->openOffline(id, m_options.story, m_options.startMs);
        break;
    case HostOptions::Mode::Link:
        // No story index goes along in link mode, which is why onLoadFinished() leaves that mode
        // out of its story check.
        accepted = m_player->openUrl(id, true, m_options.startMs);
        break;
    case HostOptions::Mode::Content: {
        QString xml;
        if (!readXml(m_options.xmlFile, &xml, error))
            return false;
        accepted = m_player->openContent(id, name, xml, m_options.story, m_options.startMs);
        break;
    }
    case HostOptions::Mode::Lesson:
        // The class-lesson library plays lessons, not this host.
        *error = QStringLiteral("lesson mode plays no courseware of its own");
        return false;
    }
    // A load that failed at once has said so and finished the run.
    if (!accepted && !m_finished) {
        // A media link may carry signed query values: it is not written out.
        *error = m_options.mode == HostOptions::Mode::Link
            ? QStringLiteral("the player refused to open the media link")
            : QStringLiteral("the player refused to open %1").arg(id);
        return false;
    }
    return true;
}

void PlayerHost::onLoadFinished(int code, const QString &message)
{
    if (code != 0) {
        err() << "kivhost: the courseware did not load (" << code << "): " << message << Qt::endl;
        finish(1);
        return;
    }
    // The player opens a courseware without the story asked for and plays nothing.
    if (m_options.mode != HostOptions::Mode::Link && m_options.story > 0
        && m_options.story >= m_player->storyCount()) {
        // Indexes count from 0: with 3 stories, 2 is the last accepted and 3 ends the run here.
        err() << "kivhost: the courseware has no story " << m_options.story << " (it has "
              << m_player->storyCount() << ')' << Qt::endl;
        finish(1);
        return;
    }
    m_player->play();
    // Counted from the start of playback, so loading time is not part of the seconds.
    if (m_options.seconds > 0)
        m_runTime.start(std::chrono::milliseconds(m_options.seconds * 1000));
}

void PlayerHost::onAuthenticationRequested()
{
    // Counted before the comparison: the first three requests are answered with newly read
    // credentials, the fourth ends the run with code 1.
    if (++m_refusals > kMaxRefusals) {
        err() << "kivhost: the school refuses the learner's credentials" << Qt::endl;
        finish(1);
        return;
    }
    m_signIn = SignIn::read();
    m_player->setAuthentication(m_signIn.tenantId, m_signIn.userSign, m_signIn.accessToken);
}

bool PlayerHost::eventFilter(QObject *watched, QEvent *event)
{
    // finish() runs before the window handles its close event, so the screenshot is taken while
    // the view is still there. The event then goes on, and the window closes normally.
    if (watched == m_window.get() && event->type() == QEvent::Close && !m_finished)
        finish(0);
    return QObject::eventFilter(watched, event);
}

bool PlayerHost::writeScreenshot()
{
    kivqplayer::PlayerWidget *view = m_player->view();
    const QPixmap picture = view ? view->grabVideo() : QPixmap();
    QByteArray png;
    QBuffer buffer(&png);
    // The conditions run in order: the PNG is encoded completely in memory first, so a failed grab
    // or encoding never touches the target file.
    if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")
        || !writeWhole(m_options.screenshot, png)) {
        err() << "kivhost: the screenshot " << m_options.screenshot << " was not written"
              << Qt::endl;
        return false;
    }
    return true;
}

void PlayerHost::finish(int code)
{
    // Several endings can coincide, such as a close during the last tick of the run time; only the
    // first sets the code and emits the signal. The flag is set before any work, so a call
    // arriving during the steps below returns at once.
    if (m_finished)
        return;
    m_finished = true;
    m_runTime.stop();
    // The picture must come before the player is closed. A run that has already failed takes none
    // and keeps its own code; only a code of 0 can turn into 4.
    if (code == 0 && !m_options.screenshot.isEmpty() && !writeScreenshot())
        code = 4;
    m_player->close();
    // Settings that cannot be written are reported, but the exit code stays as it is.
    if (!writeWhole(keptSettingsPath(), m_player->settings()->serialize().toUtf8()))
        err() << "kivhost: the player's settings were not kept in " << keptSettingsPath()
              << Qt::endl;
    // Last, because a receiver may end the event loop, and by now everything has been saved.
    emit finished(code);
}

} // namespace kivhost
