/*
 * Runs a private X server whose screen lives in a file, maps that file and samples it from a
 * background thread, keeping a timed frame for each change. A wait begins with a restart, which
 * drops the earlier frames; the free functions then work out from the kept ones when the picture
 * was complete, showed nothing or first held video. The server must have started before its frame
 * buffer can be opened, and the watch must be open before its frames are asked for. The polling
 * thread and the callers share the frame list under one mutex.
 */
#include "app_waits_screen.h"

#include "benchfigures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <unordered_map>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace appwaits {

namespace {

constexpr auto kPollPeriod = std::chrono::milliseconds(2);
// A wait keeps no more changes than this; a playing video would otherwise fill the memory.
constexpr std::size_t kMostFrames = 2000;
// Samples that may still differ from the last frame once the screen is complete: a caret.
constexpr int kCompleteSlack = 40;

std::uint32_t bigEndian(const unsigned char *at)
{
    return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8
        | at[3];
}

// Each channel may be off by 39 at most: against 0xff0000, a red of 216 with green and blue up to
// 39 still matches, a red of 215 does not.
bool near(std::uint32_t pixel, std::uint32_t colour)
{
    for (int shift : { 0, 8, 16 }) {
        const int a = int(pixel >> shift & 0xff);
        const int b = int(colour >> shift & 0xff);
        if (std::abs(a - b) >= 40)
            return false;
    }
    return true;
}

} // namespace

ScreenServer::~ScreenServer()
{
    // The server ends before its folder goes, since its frame buffer is a file in there.
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

bool ScreenServer::start(QString *error)
{
    QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("app_waits_fb-XXXXXX")));
    // The folder has to outlive this function, so the destructor removes it instead.
    folder.setAutoRemove(false);
    m_folder = folder.path();
    // A black root: the screen between two windows shows as black.
    m_server.start(QStringLiteral("Xvfb"),
                   { "-displayfd", "1", "-screen", "0",
                     QStringLiteral("%1x%2x24").arg(kWidth).arg(kHeight), "-fbdir", m_folder,
                     "-nolisten", "tcp", "-br" });
    // Xvfb writes its display number to standard output once it is ready for clients, so output to
    // read also means that it can be used.
    if (!m_server.waitForStarted(10000) || !m_server.waitForReadyRead(10000)) {
        *error = QStringLiteral("Xvfb did not start: %1").arg(m_server.errorString());
        return false;
    }
    m_display = QStringLiteral(":") + QString::fromLatin1(m_server.readLine().trimmed());
    return true;
}

QString ScreenServer::frameBufferFile() const
{
    return QDir(m_folder).filePath(QStringLiteral("Xvfb_screen0"));
}

ScreenWatch::~ScreenWatch()
{
    m_stop = true;
    // The thread reads through the mapping, so it must have ended before the unmapping.
    if (m_thread.joinable())
        m_thread.join();
    if (m_map)
        munmap(const_cast<unsigned char *>(m_map), m_mapSize);
}

bool ScreenWatch::open(const QString &frameBufferFile, QString *error)
{
    const int fd = ::open(QFile::encodeName(frameBufferFile).constData(), O_RDONLY);
    struct stat info = {};
    if (fd < 0 || fstat(fd, &info) != 0) {
        *error = QStringLiteral("no frame buffer at %1").arg(frameBufferFile);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_mapSize = std::size_t(info.st_size);
    // A shared mapping shows what the server draws later, and it outlasts the descriptor closed
    // next.
    void *map = mmap(nullptr, m_mapSize, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED || m_mapSize < 100) {
        *error = QStringLiteral("the frame buffer cannot be read");
        return false;
    }
    m_map = static_cast<const unsigned char *>(map);
    // The file is an XWD picture: its header's fields are big-endian 32-bit words.
    const std::uint32_t headerSize = bigEndian(m_map);
    const std::uint32_t width = bigEndian(m_map + 4 * 4);
    const std::uint32_t height = bigEndian(m_map + 5 * 4);
    const std::uint32_t bitsPerPixel = bigEndian(m_map + 11 * 4);
    m_bytesPerLine = bigEndian(m_map + 12 * 4);
    const std::uint32_t colours = bigEndian(m_map + 19 * 4);
    // The colour map, 12 bytes an entry, lies between header and pixels: a header of 160 bytes and
    // 256 colours put the first pixel at 3232.
    m_dataOffset = headerSize + std::size_t(colours) * 12;
    if (bitsPerPixel != 32 || m_dataOffset + m_bytesPerLine * height > m_mapSize) {
        *error = QStringLiteral("the frame buffer is not 32 bits a pixel");
        return false;
    }
    m_columns = int(width) / kStep;
    m_rows = int(height) / kStep;
    // Polling compares with the last frame, so there must be one before the thread starts.
    restart();
    m_thread = std::thread([this] { poll(); });
    return true;
}

// Takes one pixel in kStep each way. The top byte holds no colour and is masked off, so that it
// cannot pass for a change.
void ScreenWatch::sample(std::vector<std::uint32_t> *into) const
{
    into->resize(std::size_t(m_columns) * m_rows);
    std::uint32_t *out = into->data();
    for (int row = 0; row < m_rows; ++row) {
        const auto *line = reinterpret_cast<const std::uint32_t *>(
            m_map + m_dataOffset + std::size_t(row) * kStep * m_bytesPerLine);
        for (int column = 0; column < m_columns; ++column)
            *out++ = line[column * kStep] & 0xffffff;
    }
}

void ScreenWatch::restart()
{
    Frame first;
    first.ns = benchfigures::nowNs();
    sample(&first.pixels);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frames.clear();
    m_frames.push_back(std::move(first));
}

void ScreenWatch::poll()
{
    std::vector<std::uint32_t> seen;
    while (!m_stop) {
        std::this_thread::sleep_for(kPollPeriod);
        // Read before sampling, so that the sampling's own time does not make a change look later.
        const std::int64_t ns = benchfigures::nowNs();
        sample(&seen);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (seen == m_frames.back().pixels)
            continue;
        // The oldest change goes, but not the first frame, which holds the screen as the wait
        // began.
        if (m_frames.size() >= kMostFrames)
            m_frames.erase(m_frames.begin() + 1);
        m_frames.push_back({ ns, seen });
    }
}

std::vector<Frame> ScreenWatch::frames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

Frame ScreenWatch::latest() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames.back();
}

std::int64_t ScreenWatch::lastChangeNs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames.back().ns;
}

int differing(const Frame &a, const Frame &b)
{
    int count = 0;
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        count += a.pixels[i] != b.pixels[i];
    return count;
}

// Walks back to the latest frame that still differed clearly from the last; the one after it
// completed the picture. With frames at 10, 50, 90 and 130 ms that differ by 5000, 300, 12 and 0
// samples, the answer is 90. Without such a frame it is the first frame's moment. The list must
// not be empty.
std::int64_t visuallyComplete(const std::vector<Frame> &frames)
{
    const Frame &last = frames.back();
    for (std::size_t i = frames.size() - 1; i > 0; --i) {
        if (differing(frames[i - 1], last) > kCompleteSlack)
            return frames[i].ns;
    }
    return frames.front().ns;
}

// Only samples unlike the blank screen count, and both frames must be of one size. Of 10000
// samples, 99 changed ones are too few to be a window; of 1500 changed ones, 1455 in one colour
// make an empty window, 1454 a page.
bool showsNothing(const Frame &frame, const Frame &blank)
{
    std::unordered_map<std::uint32_t, int> colours;
    int shown = 0;
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        if (frame.pixels[i] == blank.pixels[i])
            continue;
        ++shown;
        ++colours[frame.pixels[i]];
    }
    int commonest = 0;
    for (const auto &colour : colours)
        commonest = std::max(commonest, colour.second);
    // A window of the smallest size here, the login window, covers 15 % of the screen.
    return shown < int(frame.pixels.size() / 100) || commonest * 100 >= shown * 97;
}

// The end is exclusive: the frame that completes the picture is not judged.
int emptyFrames(const std::vector<Frame> &frames, const Frame &blank, std::int64_t fromNs,
                std::int64_t toNs)
{
    int count = 0;
    for (const Frame &frame : frames) {
        if (frame.ns >= fromNs && frame.ns < toNs && showsNothing(frame, blank))
            ++count;
    }
    return count;
}

bool hasVideo(const Frame &frame)
{
    // 90 by 90 pixels of one of them.
    const int wanted = 90 * 90 / (ScreenWatch::kStep * ScreenWatch::kStep);
    // Each colour has to reach the area by itself, but its samples may lie anywhere on the screen.
    for (std::uint32_t colour : { 0xff0000u, 0x00ff00u, 0x0000ffu }) {
        int matching = 0;
        for (std::uint32_t pixel : frame.pixels)
            matching += near(pixel, colour);
        if (matching >= wanted)
            return true;
    }
    return false;
}

// Gives 0 if no frame qualifies, so a difference taken from it means something only once video was
// seen.
std::int64_t firstVideo(const std::vector<Frame> &frames, std::int64_t fromNs)
{
    for (const Frame &frame : frames) {
        if (frame.ns >= fromNs && hasVideo(frame))
            return frame.ns;
    }
    return 0;
}

} // namespace appwaits
