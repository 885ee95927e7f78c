/*
 * Replaces a format context's open and close functions so that playlists and the key come from
 * memory and the rest goes to the library's own functions. install saves those functions and
 * stores this object in context->opaque, where open and close find it, so it must outlive the
 * context's use of them. Each memory context owns a MemoryReader, and release or close recognises
 * such a context and frees both.
 */
#include "iohooks.h"

#include "hlsplaylist.h"

#include <cstring>

namespace {

constexpr int kBufferSize = 4096;

// A read-only view of bytes that the engine holds for the reader's whole life.
struct MemoryReader
{
    static constexpr uint32_t kTag = 0x6b69766d; // marks our own readers apart from the library's
    uint32_t tag = kTag;
    QByteArray data;
    int64_t position = 0;
};

int readMemory(void *opaque, uint8_t *buffer, int size)
{
    auto *reader = static_cast<MemoryReader *>(opaque);
    const int64_t left = reader->data.size() - reader->position;
    // FFmpeg expects an error code at the end, not a count of 0.
    if (left <= 0)
        return AVERROR_EOF;
    const int count = int(qMin<int64_t>(left, size));
    std::memcpy(buffer, reader->data.constData() + reader->position, size_t(count));
    reader->position += count;
    return count;
}

int64_t seekMemory(void *opaque, int64_t offset, int whence)
{
    auto *reader = static_cast<MemoryReader *>(opaque);
    const int64_t size = reader->data.size();
    // AVSEEK_FORCE is a flag added to whence and is masked off before the comparison. AVSEEK_SIZE
    // only asks for the length and leaves the position alone.
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return size;
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += reader->position;
        break;
    case SEEK_END:
        offset += size;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // An offset equal to size is valid: the next read then reports the end.
    if (offset < 0 || offset > size)
        return AVERROR(EINVAL);
    reader->position = offset;
    return offset;
}

AVIOContext *memoryContext(const QByteArray &data)
{
    auto *buffer = static_cast<unsigned char *>(av_malloc(kBufferSize));
    auto *reader = new MemoryReader;
    // The reader keeps its own QByteArray, which shares the bytes by reference count and so holds
    // them as long as the context lives.
    reader->data = data;
    AVIOContext *io
        = avio_alloc_context(buffer, kBufferSize, 0, reader, readMemory, nullptr, seekMemory);
    // Without a context nothing owns the buffer and the reader yet, so both are freed here.
    if (!io) {
        av_free(buffer);
        delete reader;
    }
    return io;
}

bool isMemoryContext(AVIOContext *io)
{
    // The read function is compared first, as opaque may be cast to MemoryReader only when the
    // context is one of ours.
    return io && io->read_packet == readMemory
        && static_cast<MemoryReader *>(io->opaque)->tag == MemoryReader::kTag;
}

} // namespace

IoHooks::IoHooks(QHash<QByteArray, QByteArray> files, QByteArray key, bool confined,
                 QString localRoot)
    : m_files(std::move(files))
    , m_key(std::move(key))
    , m_confined(confined)
    , m_localRoot(std::move(localRoot))
{
}

void IoHooks::install(AVFormatContext *context)
{
    m_defaultOpen = context->io_open;
    m_defaultClose = context->io_close2;
    context->opaque = this;
    context->io_open = &IoHooks::open;
    context->io_close2 = &IoHooks::close;
}

AVIOContext *IoHooks::openPlaylist() const
{
    return memoryContext(m_files.value(HlsPlaylist::memoryName()));
}

bool IoHooks::mayOpen(const char *url) const
{
    if (!m_confined)
        return true;
    // As the library's own protocols read the name: an encrypted file under "crypto:" or
    // "crypto+", a file by its path with or without "file:".
    QByteArray name(url);
    // Both prefixes have seven characters. "crypto+file:/media/a.ts" loses them, then "file:", and
    // "/media/a.ts" is what gets compared with the root.
    if (name.startsWith("crypto:") || name.startsWith("crypto+"))
        name.remove(0, 7);
    if (name.startsWith("file:"))
        name.remove(0, 5);
    return HlsPlaylist::isInsideRoot(QString::fromUtf8(name), m_localRoot);
}

void IoHooks::release(AVIOContext **io)
{
    if (!*io)
        return;
    if (isMemoryContext(*io)) {
        delete static_cast<MemoryReader *>((*io)->opaque);
        // Freed through the context, because FFmpeg may have replaced the buffer that was
        // allocated at first; avio_context_free leaves it to the caller.
        av_freep(&(*io)->buffer);
        avio_context_free(io);
    } else {
        avio_closep(io);
    }
}

void IoHooks::addSecureOptions(AVDictionary **options)
{
    av_dict_set(options, "tls_verify", "1", 0);
}

int IoHooks::open(AVFormatContext *context, AVIOContext **io, const char *url, int flags,
                  AVDictionary **options)
{
    auto *self = static_cast<IoHooks *>(context->opaque);
    const QByteArray *memory = nullptr;
    // An empty key is not served: the marker is then treated like any other address.
    if (!self->m_key.isEmpty() && HlsPlaylist::keyMarker() == url) {
        memory = &self->m_key;
    } else {
        const auto file = self->m_files.constFind(QByteArray(url));
        if (file != self->m_files.constEnd())
            memory = &file.value();
    }
    // Answered before the confinement check, since the names of playlists in memory are not paths
    // inside the local root.
    if (memory) {
        *io = memoryContext(*memory);
        return *io ? 0 : AVERROR(ENOMEM);
    }
    if (!self->mayOpen(url))
        return AVERROR(EPERM);
    if (options)
        addSecureOptions(options);
    return self->m_defaultOpen(context, io, url, flags, options);
}

int IoHooks::close(AVFormatContext *context, AVIOContext *io)
{
    if (isMemoryContext(io)) {
        release(&io);
        return 0;
    }
    auto *self = static_cast<IoHooks *>(context->opaque);
    return self->m_defaultClose(context, io);
}
