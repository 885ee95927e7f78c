#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

struct AVPacket;

// Packets from the reader to one decoder. A flush marks a new serial (after a seek): what
// was queued before is dropped, and the decoder learns the target to drop decoded data up to.
class PacketQueue
{
public:
    struct Item
    {
        enum Kind { Packet, Flush, End };
        Kind kind = Packet;
        AVPacket *packet = nullptr; // owned by the receiver of a popped Packet item
        int serial = 0;
        int64_t targetMs = 0; // Flush: decoded data before this is dropped
        int64_t durationUs = 0;
    };

    PacketQueue() = default;
    ~PacketQueue();
    PacketQueue(const PacketQueue &) = delete;
    PacketQueue &operator=(const PacketQueue &) = delete;

    // Takes the packet over. Durations add up in microseconds: whole milliseconds per packet
    // would lose the fractions.
    void put(AVPacket *packet, int64_t durationUs);
    void flush(int serial, int64_t targetMs);
    void putEnd();
    // Blocks until an item is there; false once aborted.
    bool pop(Item *item);
    void abort();

    int64_t durationMs() const;
    int64_t bytes() const;
    // No packets wait (markers do not count).
    bool hasNoPackets() const;

private:
    void clearLocked();

    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Item> m_items;
    int m_serial = 0;
    int64_t m_durationUs = 0;
    int64_t m_bytes = 0;
    int m_packets = 0;
    bool m_aborted = false;
};
