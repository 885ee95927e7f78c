#pragma once

namespace kivqplayer {

// Adds the factories of the exercise items to the stage's item factory and the maker of the
// page views' drag-and-drop controller; later calls do nothing. Library initialisation calls
// it, on the GUI thread.
void registerExerciseItems();

} // namespace kivqplayer
