#pragma once

#include <QString>

#include <cstdint>

// One item of news from a stream to the application, delivered on the GUI thread.
struct StreamEvent
{
    enum Kind {
        Status, // value: media status; ms: the duration once loaded
        State, // value: playback state
        Position, // ms
        BufferPosition, // ms: how far the medium has been read
        BeginToPlay, // the first sound or picture after play
        End, // the end of the medium or the end position, once
        Error, // value: error code; message: what failed
        Frame // a new picture waits in the stream's frame slot
    };

    // Events that a later seek, play or pause makes stale; the others stay true.
    bool followsGeneration() const
    {
        return kind == State || kind == Position || kind == BufferPosition || kind == BeginToPlay
            || kind == End;
    }

    Kind kind = Status;
    int streamId = -1;
    uint64_t generation = 0;
    int value = 0;
    int64_t ms = -1;
    QString message;
};
