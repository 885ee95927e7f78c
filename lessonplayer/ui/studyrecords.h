#pragma once

#include "studyprogress.h"

namespace kivqplayer {
class Player;
}

namespace qcorvane {

// What the open courseware says of the study, in whole seconds; the progress counts only the
// time the player has not yet seen reported.
StudyProgress studyProgressOf(const kivqplayer::Player &player);
// The exercise figures only once every exercise widget is done.
StudyResult studyResultOf(const kivqplayer::Player &player);

} // namespace qcorvane
