// Makes what the sample school does not commit, at build time: its media with the ffmpeg
// command (solid-colour videos, tones, pictures, the encrypted HLS medium with its key file),
// the rendered pictures of its shapes, and the courseware texts it repeats from templates.
// Everything goes into the made folder, which it empties first; "made.stamp" is written last.
#include "hlskey.h"
#include "mediafiles.h"
#include "sampleschool.h"
#include "shapepicture.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

using localschool::MediaFiles;
using localschool::SampleSchool;

namespace {

const char kPlaylist[] = "index.m3u8";

// Runs ffmpeg and waits for it. On success *error is left as it was, which later steps rely on
// when they take an empty *error to mean that all went well. Standard error is merged into the
// output, so a failure carries ffmpeg's own message.
bool ffmpeg(const QStringList &arguments, QString *error)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("ffmpeg"),
                  QStringList { "-hide_banner", "-loglevel", "error", "-y", "-nostdin" }
                      + arguments);
    // A program that cannot be started, or that takes over two minutes, fails at the first test.
    // The exit code has a meaning only after a normal exit, so that is asked first.
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0) {
        return true;
    }
    *error = QStringLiteral("ffmpeg failed: %1").arg(QString::fromUtf8(process.readAll()));
    return false;
}

bool write(const QString &path, const QByteArray &bytes, QString *error)
{
    QDir().mkpath(QFileInfo(path).path());
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves no half-written file under the final name.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    *error = QStringLiteral("%1 cannot be written").arg(path);
    return false;
}

// Failure shows only in *error, since an empty file returns the same empty bytes. Callers must
// pass an *error that is empty and test it afterwards.
QByteArray read(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        *error = QStringLiteral("%1 cannot be read").arg(path);
    return file.readAll();
}

// A solid-colour video of 640 x 360 at 25 frames a second, one key frame a second.
bool makeVideo(const SampleSchool::Medium &medium, const QString &path, QString *error)
{
    const QString seconds = QString::number(medium.seconds);
    QStringList arguments {
        "-f", "lavfi", "-i",
        QStringLiteral("color=c=%1:s=640x360:r=25:d=%2").arg(medium.colour, seconds)
    };
    const QString tone = QStringLiteral("sine=frequency=%1:duration=%2:sample_rate=44100");
    // Without a tone the video has no audio input and no audio track; the codec options further
    // down depend on the same test.
    if (medium.tone > 0)
        arguments += { "-f", "lavfi", "-i", tone.arg(medium.tone).arg(seconds) };
    // The faststart flag moves the MP4 index to the front of the file, so a player can begin
    // before it has everything.
    arguments += { "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",  "yuv420p",
                   "-g",   "25",      "-t",      seconds,     "-movflags", "+faststart" };
    if (medium.tone > 0)
        arguments += { "-c:a", "aac", "-ac", "2" };
    return ffmpeg(arguments << path, error);
}

bool makePicture(const SampleSchool::Medium &medium, const QString &path, QString *error)
{
    // One frame of plain colour with a border 8 pixels wide in the frame colour, drawn inside the
    // picture's edges so that its size stays as given.
    return ffmpeg({ "-f", "lavfi", "-i",
                    QStringLiteral("color=c=%1:s=%2x%3")
                        .arg(medium.colour)
                        .arg(medium.width)
                        .arg(medium.height),
                    "-vf",
                    QStringLiteral("drawbox=x=0:y=0:w=iw:h=ih:color=%1:t=8").arg(medium.frame),
                    "-frames:v", "1", path },
                  error);
}

// The kind of a medium follows from its fields, and the order of the tests matters: a shape comes
// first, then a ".png" name, then a colour, which means a video, and what remains is a plain tone.
// Pictures have a colour as well, so testing the colour before the name would turn them into
// videos.
bool makeMedium(const SampleSchool &school, const SampleSchool::Medium &medium, QString *error)
{
    const QString path = QDir(school.made).filePath(medium.file);
    QDir().mkpath(QFileInfo(path).path());
    if (!medium.shape.isEmpty()) {
        const QImage picture = localschool::shapePicture(medium, error);
        if (picture.isNull())
            return false;
        if (picture.save(path, "PNG"))
            return true;
        *error = QStringLiteral("%1 cannot be written").arg(path);
        return false;
    }
    if (medium.file.endsWith(QLatin1String(".png")))
        return makePicture(medium, path, error);
    if (!medium.colour.isEmpty())
        return makeVideo(medium, path, error);
    return MediaFiles::tone(path, medium.tone, medium.seconds, error);
}

// The HLS medium with segment and key addresses on the school's own paths, so that a client
// given the playlist text in memory finds them on the host of its playlist address. Segments
// are named after the medium, since an offline copy keeps those of all its media in one
// folder; an encrypted medium gets a key file of the supplied key's 16 bytes.
bool makePlaylist(const SampleSchool &school, const SampleSchool::Playlist &playlist,
                  QString *error)
{
    QDir folder(QDir(school.made).filePath(playlist.folder));
    // The source is looked up through filePath(), which prefers the made folder. A playlist can
    // thus be cut from a video that makeMedium() made earlier in the same run.
    if (!MediaFiles::hls(school.filePath(playlist.source), folder.path(), playlist.segmentSeconds,
                         playlist.key, playlist.coursewareId, error)) {
        return false;
    }
    QString text = QString::fromUtf8(read(folder.filePath(kPlaylist), error));
    if (!error->isEmpty())
        return false;
    // A folder "hls/a" gives the base "/hls/a/", a path from the host's root.
    const QString base = QLatin1Char('/') + playlist.folder + QLatin1Char('/');
    // With the multiline option "^" and "$" match at each line of the playlist, not just at the
    // ends of the text.
    static const QRegularExpression segment(QStringLiteral("^segment(\\d+)\\.ts$"),
                                            QRegularExpression::MultilineOption);
    // The files are renamed by the names still found in the text, so this loop has to run before
    // the text is rewritten. With the resource id "r7" and the folder "hls/a", "segment3.ts"
    // becomes the file "r7-3.ts" and the line "/hls/a/r7-3.ts".
    for (auto it = segment.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const QString name = playlist.resourceId + QLatin1Char('-') + match.captured(1) + ".ts";
        if (!folder.rename(match.captured(0), name)) {
            *error = QStringLiteral("%1 cannot be renamed").arg(folder.filePath(match.captured(0)));
            return false;
        }
    }
    text.replace(segment, base + playlist.resourceId + QStringLiteral("-\\1.ts"));
    if (!playlist.key.isEmpty()) {
        // The key file gets the parsed bytes, not the key's text from the school's description.
        // Without any parsed bytes the playlist fails before its final text is written.
        const QByteArray supplied = HlsKey::parseSupplied(playlist.key, error);
        const QString keyName = playlist.resourceId + QStringLiteral(".key");
        text.replace(QStringLiteral("URI=\"key.bin\""),
                     QStringLiteral("URI=\"%1%2\"").arg(base, keyName));
        if (supplied.isEmpty() || !write(folder.filePath(keyName), supplied, error))
            return false;
    }
    return write(folder.filePath(kPlaylist), text.toUtf8(), error);
}

// Minutes, seconds and milliseconds, padded with zeros: 83456 ms gives "01:23.456". Minutes do not
// roll over into hours, so 3600000 ms gives "60:00.000".
QString timeText(qint64 ms)
{
    return QStringLiteral("%1:%2.%3")
        .arg(ms / 60000, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// The template with its pages and stories; the first story plays the primary media.
bool makeCourseware(const SampleSchool &school, const SampleSchool::Generated &generated,
                    QString *error)
{
    // Both templates are read before *error is tested once, so if both are missing the message
    // names the page template.
    const QString outline = QString::fromUtf8(read(school.filePath(generated.templateFile), error));
    const QString page = QString::fromUtf8(read(school.filePath(generated.pageFile), error));
    if (!error->isEmpty())
        return false;
    QString pages;
    QString stories;
    int number = 1;
    // Page numbers run on through all stories, while times start again at zero in each. With
    // stories of 2 and 3 pages at 5 seconds a page, the second story opens with page 3, id 10003,
    // from 00:00.000 to 00:05.000.
    for (int story = 0; story < generated.storyPages.size(); ++story) {
        stories += QStringLiteral("            <story id=\"%1\"%2>\n")
                       .arg(story + 1)
                       .arg(story == 0 ? QStringLiteral(" isStart=\"true\" res=\"primary\"")
                                       : QString());
        for (int i = 0; i < generated.storyPages.at(story); ++i, ++number) {
            // Widened before multiplying, so that the milliseconds are not worked out in int.
            const qint64 start = qint64(i) * generated.pageSeconds * 1000;
            const qint64 end = start + generated.pageSeconds * 1000;
            const QString id = QString::number(10000 + number);
            QString text = page;
            // Pictures are dealt out in turn by page number. With three pictures, page 1 takes
            // index 1 and page 3 index 0. SampleSchool::read() refuses an empty picture list, so
            // the remainder has a divisor.
            text.replace("@ID@", id)
                .replace("@N@", QString::number(number))
                .replace("@START@", timeText(start))
                .replace("@END@", timeText(end))
                .replace("@PICTURE@", generated.pictures.at(number % generated.pictures.size()));
            pages += text;
            stories += QStringLiteral("                <page ref=\"%1\" startTime=\"%2\" "
                                      "endTime=\"%3\"/>\n")
                           .arg(id, timeText(start), timeText(end));
        }
        stories += QStringLiteral("            </story>\n");
    }
    QString text = outline;
    // Each marker goes together with its line break, since the story lines put in its place end
    // with their own.
    text.replace("@PAGES@\n", pages).replace("@STORIES@\n", stories);
    return write(QDir(school.made).filePath(generated.file), text.toUtf8(), error);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Makes the sample school's media."));
    options.addHelpOption();
    options.addOption({ "root", "The sample school's committed folder.", "folder" });
    options.addOption({ "made", "The folder to make its media in.", "folder" });
    options.process(app);
    QTextStream err(stderr);
    // Exit code 2 means a wrong call, 1 a failure while making.
    if (!options.isSet("root") || !options.isSet("made")) {
        err << "sample-school-maker: --root and --made are needed\n";
        return 2;
    }
    SampleSchool school;
    QString error;
    QDir made(options.value("made"));
    // The description is read and checked before the made folder is emptied, so a mistake in it
    // leaves the earlier result in place.
    if (!SampleSchool::read(options.value("root"), made.path(), &school, &error)) {
        err << "sample-school-maker: " << error << '\n';
        return 1;
    }
    if (made.exists() && !made.removeRecursively()) {
        err << "sample-school-maker: cannot empty " << made.path() << '\n';
        return 1;
    }
    bool ok = made.mkpath(QStringLiteral("."));
    // Media come first because playlists are cut from them. The "ok &&" skips all later work after
    // a failure, so the message printed at the end is that of the step that failed.
    for (const SampleSchool::Medium &medium : school.media)
        ok = ok && makeMedium(school, medium, &error);
    for (const SampleSchool::Playlist &playlist : school.playlists)
        ok = ok && makePlaylist(school, playlist, &error);
    for (const SampleSchool::Generated &generated : school.generated)
        ok = ok && makeCourseware(school, generated, &error);
    // The folder was emptied at the start, so a stamp in it means that each step of this run
    // succeeded.
    ok = ok && write(made.filePath("made.stamp"), QByteArray(), &error);
    if (!ok) {
        err << "sample-school-maker: " << error << '\n';
        return 1;
    }
    return 0;
}
