#pragma once

#include <QProcess>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// What the student sees, read from an Xvfb server's frame buffer: every change of the screen,
// sampled, with the moment it was seen. Screen changes are timed the same way for our side and
// for the baselines, whoever drew them.
namespace appwaits {

// Every kStep-th pixel of every kStep-th row, as 0xRRGGBB.
struct Frame
{
    std::int64_t ns = 0;
    std::vector<std::uint32_t> pixels;
};

// An Xvfb server of the benchmark's own, its frame buffer in a file.
class ScreenServer
{
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 1024;

    ~ScreenServer();
    bool start(QString *error);
    // ":N".
    QString display() const { return m_display; }
    QString frameBufferFile() const;

private:
    QProcess m_server;
    QString m_folder;
    QString m_display;
};

// Polls the frame buffer on a thread of its own and keeps every change since restart().
class ScreenWatch
{
public:
    static constexpr int kStep = 6;

    ~ScreenWatch();
    bool open(const QString &frameBufferFile, QString *error);
    // Forgets what was seen; the screen as it is now becomes the first frame.
    void restart();
    std::vector<Frame> frames() const;
    Frame latest() const;
    // The moment of the latest change.
    std::int64_t lastChangeNs() const;
    int width() const { return m_columns; }
    int height() const { return m_rows; }

private:
    void poll();
    void sample(std::vector<std::uint32_t> *into) const;

    const unsigned char *m_map = nullptr;
    std::size_t m_mapSize = 0;
    std::size_t m_dataOffset = 0;
    std::size_t m_bytesPerLine = 0;
    int m_columns = 0;
    int m_rows = 0;
    mutable std::mutex m_mutex;
    std::vector<Frame> m_frames;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

// Samples where the two frames differ.
int differing(const Frame &a, const Frame &b);
// The moment the screen looked as it ends, in all but a few samples, for good: the first frame
// after the last one that still differed from the last frame.
std::int64_t visuallyComplete(const std::vector<Frame> &frames);
// A frame that shows nothing: the samples that differ from the blank screen are almost none, or
// almost all of one colour (a black or white window without its page).
bool showsNothing(const Frame &frame, const Frame &blank);
// The frames from fromNs to toNs that show nothing.
int emptyFrames(const std::vector<Frame> &frames, const Frame &blank, std::int64_t fromNs,
                std::int64_t toNs);
// Whether the frame holds a patch of pure red, green or blue (each channel within 40), as the
// sample lesson's video plays them.
bool hasVideo(const Frame &frame);
// The first moment from fromNs on that a frame holds the video; 0 when none.
std::int64_t firstVideo(const std::vector<Frame> &frames, std::int64_t fromNs);

} // namespace appwaits
