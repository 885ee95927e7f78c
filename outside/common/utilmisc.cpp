/*
 * Carries a launch link from a restarting process to its successor, and holds helpers that empty
 * folders, escape script text and open web links. requestRestartApplication records the wish,
 * saves the link and makes the event loop quit; restartApplication then starts the successor with
 * the name of the link file. There launchArgument turns the name back into the link. Within a
 * process these calls share one static Restart record; between processes the file carries the
 * link.
 */
#include "utilmisc.h"

#include "journal.h"
#include "utilpath.h"
#include "vntrace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

namespace Util {

namespace {

struct Restart
{
    bool requested = false;
    QString linkFile; // the name inside the application data folder, empty for no link
    // Set by the first launchArgument that meets "--relaunch"; later calls then return empty text
    // without looking for the deleted file.
    bool launchRead = false;
};

Restart &restart()
{
    static Restart s_restart;
    return s_restart;
}

const qint64 kLinkLifeSeconds = 60;
const qint64 kLinkMaxBytes = 64 * 1024;

void journal(const char *call, const QStringList &arguments = QStringList())
{
    outside::Journal::record(QStringLiteral("common"), QString::fromLatin1(call), arguments);
}

bool isPlainName(const QString &name)
{
    // Mirrors the name requestRestartApplication builds, such as "relaunch-00000000000000ff.link",
    // and leaves no room for a path separator. Both must change together.
    static const QRegularExpression plain(QStringLiteral("^relaunch-[0-9a-f]{16}\\.link$"));
    return plain.match(name).hasMatch();
}

QString readLinkFile(const QString &name)
{
    if (!isPlainName(name))
        return QString();
    const QString path = QDir(vn::UtilPath::appDataPath(false)).filePath(name);
    const QFileInfo info(path);
    // isFile() follows symbolic links, hence the separate test. What is turned away here stays on
    // disk, as the removal comes later.
    if (info.isSymLink() || !info.isFile())
        return QString();
    QFile file(path);
    // Counted from the last write to now: 60 seconds still passes, 61 does not.
    const bool fresh = info.lastModified().secsTo(QDateTime::currentDateTime()) <= kLinkLifeSeconds;
    QString link;
    if (fresh && file.open(QIODevice::ReadOnly))
        link = QString::fromUtf8(file.read(kLinkMaxBytes));
    file.close();
    // Read or stale, the file is gone afterwards.
    QFile::remove(path);
    return link;
}

} // namespace

namespace Misc {

void requestRestartApplication(const QString &link)
{
    // The journal learns that there is a link, but gets Journal::secret() in its place.
    journal("Util::Misc::requestRestartApplication",
            { link.isEmpty() ? QString() : outside::Journal::secret() });
    Restart &state = restart();
    state.requested = true;
    state.linkFile.clear();
    if (!link.isEmpty()) {
        // Zero padding keeps the number at 16 hex digits, as isPlainName demands: 255 becomes
        // "00000000000000ff".
        const QString name
            = QStringLiteral("relaunch-%1.link")
                  .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
        QFile file(QDir(vn::UtilPath::appDataPath(true)).filePath(name));
        // NewOnly makes the open fail if the name exists, so no other file is overwritten.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            // The name is kept only once the whole link is written and flushed. Otherwise the
            // partial file goes and the restart takes place without a link.
            if (file.write(link.toUtf8()) == link.toUtf8().size() && file.flush())
                state.linkFile = name;
            else
                file.remove();
        }
        if (state.linkFile.isEmpty())
            VN_TRACE(4, 16, 0, "the restart link could not be kept");
    }
    // Queued, so the caller finishes its work before quit() runs.
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
}

bool needsRestartApplication()
{
    return restart().requested;
}

void restartApplication()
{
    Restart &state = restart();
    journal("Util::Misc::restartApplication",
            { state.linkFile.isEmpty() ? QString() : "--relaunch" });
    if (!state.requested)
        return;
    // Cleared before the start, so a second call launches no second instance.
    state.requested = false;
    QStringList arguments;
    if (!state.linkFile.isEmpty())
        arguments << QStringLiteral("--relaunch") << state.linkFile;
    QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
}

QString launchArgument()
{
    const QStringList arguments = QCoreApplication::arguments();
    // value() gives empty text past the end of the list, so a start without arguments needs no
    // check of its own.
    if (arguments.value(1) != QLatin1String("--relaunch"))
        return arguments.value(1);
    Restart &state = restart();
    if (state.launchRead)
        return QString();
    state.launchRead = true;
    return readLinkFile(arguments.value(2));
}

void removeFolderContent(const QString &dir)
{
    journal("Util::Misc::removeFolderContent", { dir });
    QDir folder(dir);
    // QDir takes an empty path for the current directory; without this test an empty argument
    // would empty the working folder.
    if (dir.isEmpty() || !folder.exists())
        return;
    const QFileInfoList entries = folder.entryInfoList(QDir::AllEntries | QDir::Hidden
                                                       | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // isDir() is also true for a link to a folder, so links are sorted out first and remove()
        // deletes the link, not its target's content.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

QString changeJsonToJSStr(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\'':
            out += QLatin1String("\\'");
            break;
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        // Older JavaScript engines treat U+2028 and U+2029 as line ends, which may not stand raw
        // in a string literal.
        case 0x2028:
            out += QLatin1String("\\u2028");
            break;
        case 0x2029:
            out += QLatin1String("\\u2029");
            break;
        case '/':
            // "</" would end the page's script element.
            out += (i > 0 && text.at(i - 1) == QLatin1Char('<')) ? QLatin1String("\\/")
                                                                 : QLatin1String("/");
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace Misc

namespace URL {

bool openJumpUrl(const QString &url, bool autologin)
{
    journal("Util::URL::openJumpUrl", { url, QString::number(autologin) });
    const QUrl link(url);
    if (link.scheme() != QLatin1String("http") && link.scheme() != QLatin1String("https"))
        return false;
    return QDesktopServices::openUrl(link);
}

} // namespace URL

} // namespace Util
