/*
 * Holds the process's one PlaybackEngine in a function-local static, which init fills, uninit
 * empties and engine() lends out as a plain pointer.
 */
#include "mediaengine.h"

#include "ffmpeglog.h"
#include "logstream.h"
#include "playbackengine.h"

#include <memory>

namespace {

std::unique_ptr<PlaybackEngine> &instance()
{
    static std::unique_ptr<PlaybackEngine> engine;
    return engine;
}

} // namespace

namespace kiv {

bool MediaEngine::init(const QString &)
{
    if (instance())
        return true;
    // FFmpeg's own lines go where the library's go, under the same redaction.
    FfmpegLog::install([](int level, const QString &line) {
        kivqbase::logStream(level).noquote() << "kiv:" << line;
    });
    auto engine = std::make_unique<PlaybackEngine>();
    QString error;
    if (!engine->start(&error)) {
        kivqbase::logStream(5).noquote() << "kiv: the media engine does not start:" << error;
        FfmpegLog::install({});
        return false;
    }
    // Stored only after a successful start, so engine() does not hand out one that failed.
    instance() = std::move(engine);
    return true;
}

void MediaEngine::uninit()
{
    // The engine goes first, so lines logged while it closes still reach the log.
    instance().reset();
    FfmpegLog::install({});
}

PlaybackEngine *MediaEngine::engine()
{
    return instance().get();
}

} // namespace kiv
