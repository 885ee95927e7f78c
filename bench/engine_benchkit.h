#pragma once

#include "mediastreamlistener.h"
#include "streamevent.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// What the engine's benchmarks share: waiting on the GUI thread and summing up samples.
namespace enginebench {

// Runs the event loop, looking every millisecond, without spinning the processor.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start(1);
    if (!done())
        loop.exec();
    return done();
}

inline double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(share * double(values.size() - 1) + 0.5));
    return values[at];
}

// Takes pictures and notes the end; what a thin player over the engine would do.
class Listener : public MediaStreamListener
{
public:
    std::function<void(int64_t ptsMs)> onPicture;
    bool ended = false;
    bool failed = false;

    void streamEvent(const StreamEvent &event) override
    {
        ended = ended || event.kind == StreamEvent::End;
        failed = failed || event.kind == StreamEvent::Error;
    }
    void streamPicture(const QByteArray &, int, int, int64_t ptsMs) override
    {
        if (onPicture)
            onPicture(ptsMs);
    }
};

} // namespace enginebench
