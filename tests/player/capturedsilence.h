#pragma once

#include "pcmcapture.h"

#include <QtTest>

// Until the device has written quietMs of silence after the last sound louder than loud
// since the capture's mark: what the engine mixed before has all reached the capture.
inline bool waitForCapturedSilence(const localschool::PcmCapture &capture, int quietMs, float loud,
                                   int timeoutMs)
{
    const long quietFrames = long(quietMs) * capture.sampleRate() / 1000;
    return QTest::qWaitFor(
        [&] {
            const std::vector<float> pcm = capture.sinceMark();
            return long(pcm.size()) - 1 - localschool::PcmCapture::lastLoud(pcm, loud)
                >= quietFrames;
        },
        timeoutMs);
}
