/*
 * Stores a stream's events and pictures in two separate lists, each in order of arrival, and
 * answers simple questions about the events. The order between an event and a picture is not kept.
 */
#pragma once

#include "mediastreamlistener.h"
#include "streamevent.h"

#include <QByteArray>

#include <vector>

// Keeps every event and picture a stream delivered, for the tests to look at.
class RecordingListener : public MediaStreamListener
{
public:
    struct Picture
    {
        QByteArray rgba;
        int width = 0;
        int height = 0;
        int64_t ptsMs = -1;
    };

    void streamEvent(const StreamEvent &event) override { events.push_back(event); }
    void streamPicture(const QByteArray &rgba, int width, int height, int64_t ptsMs) override
    {
        pictures.push_back({ rgba, width, height, ptsMs });
    }

    // A negative value matches any value of that kind, so an event whose own value is negative
    // cannot be counted alone.
    int count(StreamEvent::Kind kind, int value = -1) const
    {
        int n = 0;
        for (const StreamEvent &event : events)
            n += event.kind == kind && (value < 0 || event.value == value);
        return n;
    }
    bool has(StreamEvent::Kind kind, int value = -1) const { return count(kind, value) > 0; }
    int64_t lastPosition() const
    {
        // Searches from the end, so the newest position wins even when other events followed it;
        // -1 means none arrived.
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->kind == StreamEvent::Position)
                return it->ms;
        }
        return -1;
    }

    std::vector<StreamEvent> events;
    std::vector<Picture> pictures;
};
