/*
 * Turns the command line into HostOptions, stopping at the first problem with a message in *error.
 * Values are stored as they are checked, so after a false return *options may be partly filled and
 * is not to be used.
 */
#include "hostoptions.h"

#include <QCommandLineParser>
#include <QHash>

namespace kivhost {

bool HostOptions::parse(const QStringList &arguments, HostOptions *options, QString *error)
{
    // A new mode needs an entry here and a mention in the help and in the unknown-mode message,
    // which both spell the names out.
    static const QHash<QString, Mode> modes { { "online", Mode::Online },
                                              { "offline", Mode::Offline },
                                              { "xml", Mode::Content },
                                              { "link", Mode::Link },
                                              { "lesson", Mode::Lesson } };
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays one courseware of the school named by the player's deployment settings."));
    parser.addHelpOption();
    parser.addOptions({
        { "mode",
          "online (default), offline (downloaded before), xml, link or lesson (the class "
          "lesson of the lesson library's settings).",
          "mode", "online" },
        { "courseware", "The courseware id, or the media URL in link mode.", "id" },
        { "xml", "The courseware XML file that xml mode plays.", "file" },
        { "root", "The player's data folder.", "folder" },
        { "story", "The index of the story to open, from 0.", "index", "0" },
        { "start", "Where in the story to open, in milliseconds.", "ms", "0" },
        { "seconds", "Plays this long, then takes the screenshot and quits.", "n" },
        { "screenshot", "Where the picture of the stage goes, as PNG.", "file" },
    });
    // Unlike process(), parse() does not end the program on a bad option, so the caller chooses
    // the exit code; help then has to be handled by hand.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return false;
    }
    // showHelp() ends the process, so nothing below runs after it.
    if (parser.isSet("help"))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first());
        return false;
    }
    const QString mode = parser.value("mode");
    if (!modes.contains(mode)) {
        *error = QStringLiteral("unknown mode %1: online, offline, xml, link or lesson").arg(mode);
        return false;
    }
    options->mode = modes.value(mode);
    options->courseware = parser.value("courseware");
    options->xmlFile = parser.value("xml");
    options->dataRoot = parser.value("root");
    options->screenshot = parser.value("screenshot");
    // This option has no default, so its absence leaves seconds at 0, which means no time limit.
    // 86400 passes; 86401, 0 and "1.5" are refused. The cap also keeps the later conversion to
    // milliseconds at 86,400,000 or less, within a 32-bit int.
    if (parser.isSet("seconds")) {
        bool ok = false;
        const qint64 seconds = parser.value("seconds").toLongLong(&ok);
        if (!ok || seconds <= 0 || seconds > kMaxSeconds) {
            *error = QStringLiteral("--seconds takes a positive whole number of at most %1 "
                                    "(a day)")
                         .arg(kMaxSeconds);
            return false;
        }
        options->seconds = seconds;
    }
    bool storyOk = false;
    bool startOk = false;
    // Absent options parse as their default "0". A failed conversion returns 0 too, so only the
    // flags tell "abc" from a real 0.
    options->story = parser.value("story").toInt(&storyOk);
    options->startMs = parser.value("start").toLongLong(&startOk);
    if (!storyOk || options->story < 0 || !startOk || options->startMs < 0) {
        *error = QStringLiteral("--story and --start take whole numbers of at least 0");
        return false;
    }
    // The courseware may stay empty in any mode, but the XML file has no fallback.
    if (options->mode == Mode::Content && options->xmlFile.isEmpty()) {
        *error = QStringLiteral("xml mode needs --xml");
        return false;
    }
    return true;
}

} // namespace kivhost
