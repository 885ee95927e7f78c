#pragma once

#include <QString>

// The class-lesson library's resource trees, ":/corvane/" (its style sheet and pictures) and
// ":/style/" (the player's watermark logo and the note list's loading animation), kept in one
// binary resource file that the host registers before it makes the library's first widget.
namespace resourcetrees {

// "corvane.rcc" beside the application when there is one, else the file the build made.
QString lessonFile();

// Registers the trees once; true when they are registered. Call after the application object
// exists.
bool registerLesson();

} // namespace resourcetrees
