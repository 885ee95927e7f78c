#include "xmltext_p.h"

#include <tinyxml.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace kivparser {

namespace {

// TinyXML steps over the terminating NUL when the text ends inside a UTF-8 sequence or an
// entity; this much padding keeps those reads inside the buffer.
constexpr std::size_t kPadding = 16;
constexpr int kUnsafe = INT_MAX;

class Scanner
{
public:
    Scanner(const char *text, std::size_t length)
        : m_p(text)
        , m_end(text + length)
    {
    }

    int Run();

private:
    char Peek(std::size_t ahead = 0) const { return m_p + ahead < m_end ? m_p[ahead] : '\0'; }
    bool StartsWith(const char *prefix, std::size_t length, bool ignoreCase) const;
    // Moves past the first occurrence of the marker; false when there is none.
    bool SkipPast(const char *marker, std::size_t length);
    bool SkipPast(char marker);
    void SkipSpace();
    bool ScanTag();
    bool ScanDeclaration();

    const char *m_p;
    const char *m_end;
    int m_depth = 0;
    int m_maxDepth = 0;
    bool m_tooManyAttributes = false;
};

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsNameStart(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == '_'
        || byte >= 127;
}

bool IsDeclarationName(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
        || c == ':' || c == '.' || c == '-';
}

bool IsDigit(char c, bool hex)
{
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

// The bytes that matter inside a tag; everything else between them is stepped over.
struct TagMarks
{
    constexpr TagMarks()
    {
        for (const char c : { '=', '"', '\'', '/', '>' })
            marks[static_cast<unsigned char>(c)] = true;
    }
    bool marks[256] = {};
};
constexpr TagMarks kTagMarks;

// The first c in [p, end), or null. The runs searched are mostly a few bytes long, which a
// loop finds quicker than a call.
const char *Find(const char *p, const char *end, char c)
{
    for (const char *near = end - p > 16 ? p + 16 : end; p < near; ++p) {
        if (*p == c)
            return p;
    }
    return p < end ? static_cast<const char *>(std::memchr(p, c, static_cast<std::size_t>(end - p)))
                   : nullptr;
}

bool Scanner::StartsWith(const char *prefix, std::size_t length, bool ignoreCase) const
{
    if (static_cast<std::size_t>(m_end - m_p) < length)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        char c = m_p[i];
        if (ignoreCase && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

bool Scanner::SkipPast(const char *marker, std::size_t length)
{
    const void *found = memmem(m_p, static_cast<std::size_t>(m_end - m_p), marker, length);
    m_p = found ? static_cast<const char *>(found) + length : m_end;
    return found;
}

bool Scanner::SkipPast(char marker)
{
    const char *found = Find(m_p, m_end, marker);
    m_p = found ? found + 1 : m_end;
    return found;
}

void Scanner::SkipSpace()
{
    while (m_p < m_end && IsSpace(*m_p))
        ++m_p;
}

// After the tag name: attributes with quoted values may hold '>' and "/>". Every attribute
// TinyXML reads takes one '=' outside its quotes.
bool Scanner::ScanTag()
{
    int attributes = 0;
    const char *p = m_p;
    while (p < m_end) {
        const char c = *p;
        if (!kTagMarks.marks[static_cast<unsigned char>(c)]) {
            ++p;
        } else if (c == '=') {
            if (++attributes > kMaxAttributes) {
                m_tooManyAttributes = true;
                return false;
            }
            ++p;
        } else if (c == '"' || c == '\'') {
            const char *close = Find(p + 1, m_end, c);
            if (!close)
                return false;
            p = close + 1;
        } else if (c == '>') {
            m_p = p + 1;
            return true;
        } else if (p + 1 < m_end && p[1] == '>') { // "/>"
            m_p = p + 2;
            --m_depth;
            return true;
        } else {
            ++p;
        }
    }
    return false;
}

// TinyXML ends a declaration at the first '>' outside the quoted values of some attributes
// only; the plain form (names, '=', quoted values without blanks, quotes or brackets) is the
// one where every reading ends at the same '>'.
bool Scanner::ScanDeclaration()
{
    m_p += 5;
    for (;;) {
        SkipSpace();
        if (Peek() == '>' || (Peek() == '?' && Peek(1) == '>')) {
            m_p += Peek() == '>' ? 1 : 2;
            return true;
        }
        if (!IsDeclarationName(Peek()))
            return false;
        while (IsDeclarationName(Peek()))
            ++m_p;
        SkipSpace();
        if (Peek() != '=')
            return false;
        ++m_p;
        SkipSpace();
        const char quote = Peek();
        if (quote != '"' && quote != '\'')
            return false;
        ++m_p;
        while (m_p < m_end && *m_p != quote) {
            const char c = *m_p;
            if (c == '"' || c == '\'' || c == '<' || c == '>' || IsSpace(c))
                return false;
            ++m_p;
        }
        if (m_p >= m_end)
            return false;
        ++m_p;
    }
}

int Scanner::Run()
{
    while (SkipPast('<')) {
        --m_p;
        const char next = Peek(1);
        if (next == '?' && StartsWith("<?xml", 5, true)) {
            if (!ScanDeclaration())
                return kUnsafe;
        } else if (next == '!' && StartsWith("<!--", 4, false)) {
            m_p += 4;
            if (!SkipPast("-->", 3))
                break;
        } else if (next == '!' && StartsWith("<![CDATA[", 9, false)) {
            m_p += 9;
            if (!SkipPast("]]>", 3))
                break;
        } else if (IsNameStart(next)) {
            m_p += 2;
            if (++m_depth > m_maxDepth)
                m_maxDepth = m_depth;
            if (!ScanTag())
                break;
        } else {
            // A closing tag, or anything else, which TinyXML keeps as an unknown node, up to
            // the next '>'.
            if (next == '/' && m_depth > 0)
                --m_depth;
            if (!SkipPast('>'))
                break;
        }
    }
    return m_tooManyAttributes ? kUnsafe : m_maxDepth;
}

// In UTF-8 mode TinyXML takes the bytes after a lead byte as part of its character, whatever
// they are; a '<', a quote or the terminating NUL taken that way would make TinyXML's reading
// and the scan part ways. Well-formed UTF-8 never does that.
bool SwallowsAscii(const char *text, std::size_t length)
{
    for (std::size_t i = 0; i < length;) {
        // ASCII, the bulk of a courseware, eight bytes at a time.
        std::uint64_t word;
        if (length - i >= sizeof word) {
            std::memcpy(&word, text + i, sizeof word);
            if ((word & 0x8080808080808080u) == 0) {
                i += sizeof word;
                continue;
            }
        }
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xC0) {
            const std::size_t followers = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
            for (std::size_t k = 1; k <= followers; ++k) {
                if (i + k >= length || static_cast<unsigned char>(text[i + k]) < 0x80)
                    return true;
            }
        }
        ++i;
    }
    return false;
}

// TinyXML reads a character reference up to the next ';' wherever that is, past quotes and
// brackets; only well-formed ones end where they seem to.
bool HasLooseReference(const char *text, std::size_t length)
{
    const char *end = text + length;
    for (const char *p = text; p < end; ++p) {
        p = static_cast<const char *>(std::memchr(p, '&', static_cast<std::size_t>(end - p)));
        if (!p)
            return false;
        if (end - p < 2 || p[1] != '#')
            continue;
        const char *k = p + 2;
        const bool hex = k < end && *k == 'x';
        if (hex)
            ++k;
        while (k < end && IsDigit(*k, hex))
            ++k;
        if (k >= end || *k != ';')
            return true;
    }
    return false;
}

// The text up to its first NUL, which is where TinyXML stops reading.
std::size_t LengthBeforeNul(const char *text, std::size_t length)
{
    const void *nul = std::memchr(text, '\0', length);
    return nul ? static_cast<std::size_t>(static_cast<const char *>(nul) - text) : length;
}

int ScanWithoutNul(const char *text, std::size_t length)
{
    if (SwallowsAscii(text, length) || HasLooseReference(text, length))
        return kUnsafe;
    return Scanner(text, length).Run();
}

// The text, cut at the length (its first NUL) and padded in its own buffer, parsed.
bool ParsePadded(std::string &text, std::size_t length, TiXmlDocument &document)
{
    text.resize(length);
    text.append(kPadding, '\0');
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return !document.Error();
}

} // namespace

int ScanNestingDepth(const char *text, std::size_t length)
{
    if (!text)
        return 0;
    return ScanWithoutNul(text, LengthBeforeNul(text, length));
}

bool ParseXmlText(const char *text, std::size_t length, TiXmlDocument &document)
{
    if (!text)
        return false;
    length = LengthBeforeNul(text, length);
    if (ScanWithoutNul(text, length) > kMaxNestingDepth)
        return false;
    std::string padded;
    padded.reserve(length + kPadding);
    padded.assign(text, length);
    return ParsePadded(padded, length, document);
}

bool ParseXmlText(std::string &text, TiXmlDocument &document)
{
    const std::size_t length = LengthBeforeNul(text.data(), text.size());
    if (ScanWithoutNul(text.data(), length) > kMaxNestingDepth)
        return false;
    return ParsePadded(text, length, document);
}

} // namespace kivparser
