#pragma once

#include <cstdint>

// Where the audio that one decoder hands on stands in the medium, counted in frames at the
// device rate, so that chunk after chunk adds up exactly (whole milliseconds per chunk lose
// up to one each time). Microseconds and milliseconds appear only where the medium's
// timestamps come in and where the clock takes the time. Away from speed 1, a frame out of
// the tempo changer stands for speed frames of the medium.
class AudioTimeline
{
public:
    explicit AudioTimeline(int sampleRate);

    int sampleRate() const { return m_rate; }
    // Something was placed in this serial.
    bool isPlaced() const { return m_next >= 0; }
    // A new serial: nothing placed yet, and nothing before dropBeforeMs is to be heard.
    void restart(int64_t dropBeforeMs);
    // Places a decoded chunk whose first frame has the timestamp ptsUs (negative: none) and
    // returns how many of its first frames lie before the drop point, to be skipped. The first
    // chunk of a serial, and a chunk more than 200 ms away from where the last one ended, start
    // where their timestamp says; the others follow on exactly.
    int64_t place(int64_t ptsUs, int64_t frames);
    // Hands frames on from where the medium stands (after the skipped ones); returns the
    // medium's frame of the first.
    int64_t advance(int64_t frames);
    // Hands on frames out of the tempo changer at speed; returns the medium's place of the
    // first, in frames. The changer's output begins where the first frame advanced over in
    // this serial stood.
    double stretched(int64_t frames, double speed);

    // The medium's frame at that time, rounded down.
    static int64_t framesAt(int64_t us, int sampleRate);
    // The time of a place in the medium, rounded to the nearest microsecond.
    static int64_t usOf(double frames, int sampleRate);

private:
    const int m_rate;
    int64_t m_dropBefore = 0;
    int64_t m_next = -1; // -1: nothing placed in this serial
    int64_t m_stretchStart = -1; // the medium's frame where the changer's output began
    int64_t m_stretchedOut = 0; // frames out of the changer since
};
