#include "sdlaudiooutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

namespace {

// A host stops on SIGINT and SIGTERM as it always did once the engine has opened its output:
// nothing turns them into an event that no one reads.
TEST(SdlAudioOutput, LeavesTheStopSignalsToTheHost)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const int stop : { SIGINT, SIGTERM })
        std::signal(stop, SIG_DFL);
    SdlAudioOutput output;
    QString error;
    ASSERT_TRUE(output.open(
        48000, 1024, [](float *out, int frames) { std::fill(out, out + 2 * frames, 0.0f); },
        &error))
        << error.toStdString();
    for (const int stop : { SIGINT, SIGTERM }) {
        struct sigaction action
        {
        };
        sigaction(stop, nullptr, &action);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << stop;
    }
}

} // namespace
