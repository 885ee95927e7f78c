#pragma once

#include <QString>

// A benchmark's leak-checked run: the program runs itself again with "--cycles N" under the
// compiler's LeakSanitizer runtime and the benchmarks' suppressions, and the child checks for
// leaks once its libraries are shut down.
namespace leakcheck {

// First thing in the child: its own child processes run without the runtime.
void enterChild();
// In the child, after the libraries are shut down and while what they unload at exit can still
// be named: reports the leaks and exits non-zero when there are any. Nothing without the runtime.
void checkNow();
// In the parent: runs this program with "--cycles count" under the runtime, offscreen, for at
// most timeoutMs; prints the verdict, and the child's output when it failed. True when it ended
// well and found no leak.
bool runChild(int count, int timeoutMs);

} // namespace leakcheck
