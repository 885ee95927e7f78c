#pragma once

#include <QString>
#include <QStringList>

namespace kivhost {

// What kivhost is asked to play, where the player keeps its data, how long it plays and where
// the picture of the stage goes.
struct HostOptions
{
    enum class Mode { Online, Offline, Content, Link, Lesson };

    Mode mode = Mode::Online;
    // A courseware id, or the URL in link mode; empty for the sign-in's default. Lesson mode
    // plays the lesson link of the class-lesson library's settings file.
    QString courseware;
    // The courseware XML of content mode.
    QString xmlFile;
    // The player's data root; empty for its default folder.
    QString dataRoot;
    // Where the courseware opens: the story's index and the position in it.
    int story = 0;
    qint64 startMs = 0;
    // The longest run time --seconds takes.
    static constexpr qint64 kMaxSeconds = 24 * 60 * 60;

    // 0: until the window is closed.
    qint64 seconds = 0;
    QString screenshot;

    // The options of a command line (program name first). False with *error for an unknown
    // option or mode, a run time that is no positive whole number of at most a day, a story
    // or start that is no whole number of at least 0, or content mode without an XML file;
    // --help prints the usage and exits.
    static bool parse(const QStringList &arguments, HostOptions *options, QString *error);
};

} // namespace kivhost
