/*
 * Carries packets from a thread that demuxes to a thread that decodes, with markers for a seek or
 * the end travelling in the same queue under one mutex. Each item is stamped with the serial of
 * the last flush. Totals of duration, bytes and packets run alongside and leave the markers out.
 * An abort makes pop fail for good.
 */
#include "packetqueue.h"

extern "C" {
#include <libavcodec/packet.h>
}

PacketQueue::~PacketQueue()
{
    clearLocked();
}

void PacketQueue::clearLocked()
{
    // Markers hold a null packet, which av_packet_free accepts.
    for (Item &item : m_items)
        av_packet_free(&item.packet);
    m_items.clear();
    m_durationUs = 0;
    m_bytes = 0;
    m_packets = 0;
}

void PacketQueue::put(AVPacket *packet, int64_t durationUs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The packet was taken over, so it is freed here as well; the caller must not touch its
    // pointer after put in either case.
    if (m_aborted) {
        av_packet_free(&packet);
        return;
    }
    Item item;
    item.packet = packet;
    item.serial = m_serial;
    item.durationUs = durationUs;
    m_durationUs += durationUs;
    m_bytes += packet->size;
    ++m_packets;
    m_items.push_back(item);
    m_ready.notify_one();
}

void PacketQueue::flush(int serial, int64_t targetMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    clearLocked();
    // put and putEnd stamp this serial from now on. As the queue was just emptied, nothing older
    // can follow the marker.
    m_serial = serial;
    Item item;
    item.kind = Item::Flush;
    item.serial = serial;
    item.targetMs = targetMs;
    m_items.push_back(item);
    m_ready.notify_one();
}

void PacketQueue::putEnd()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Item item;
    item.kind = Item::End;
    item.serial = m_serial;
    m_items.push_back(item);
    m_ready.notify_one();
}

bool PacketQueue::pop(Item *item)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ready.wait(lock, [this] { return m_aborted || !m_items.empty(); });
    // An abort wins over items still waiting; those stay queued until the destructor frees them.
    if (m_aborted)
        return false;
    *item = m_items.front();
    m_items.pop_front();
    if (item->kind == Item::Packet) {
        m_durationUs -= item->durationUs;
        m_bytes -= item->packet->size;
        --m_packets;
    }
    return true;
}

void PacketQueue::abort()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_aborted = true;
    m_ready.notify_all();
}

int64_t PacketQueue::durationMs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_durationUs / 1000;
}

int64_t PacketQueue::bytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytes;
}

bool PacketQueue::hasNoPackets() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_packets == 0;
}
