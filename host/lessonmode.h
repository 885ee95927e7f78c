#pragma once

#include "hostoptions.h"

namespace kivhost {

// kivhost's lesson mode: the class-lesson library plays the lesson link of its settings file,
// for the run time or until the window is closed; at the end the window's picture, with the
// note panel open, goes to the screenshot file. 0 played, 1 the link did not sign in, 3 the
// library did not start, 4 the screenshot was not written.
int runLessonMode(const HostOptions &options);

} // namespace kivhost
