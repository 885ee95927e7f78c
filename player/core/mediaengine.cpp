/*
 * Keeps one PlaybackEngine for the whole process in a function-local static. init() stores it only
 * once it has started, so engine() gives null before that, after a failed start and after
 * uninit(); a repeated init() keeps the running one.
 */
#include "mediaengine.h"

#include "playbackengine.h"

#include <QDebug>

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
    auto engine = std::make_unique<PlaybackEngine>();
    QString error;
    if (!engine->start(&error)) {
        qWarning().noquote() << "kiv: the media engine does not start:" << error;
        return false;
    }
    instance() = std::move(engine);
    return true;
}

void MediaEngine::uninit()
{
    instance().reset();
}

PlaybackEngine *MediaEngine::engine()
{
    return instance().get();
}

} // namespace kiv
