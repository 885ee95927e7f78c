#include "xmltext_p.h"

#include <tinyxml.h>

#include <cctype>
#include <climits>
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
    bool AtEnd() const { return m_p >= m_end; }
    char Peek(std::size_t ahead = 0) const { return m_p + ahead < m_end ? m_p[ahead] : '\0'; }
    bool StartsWith(const char *prefix, bool ignoreCase) const;
    // Moves past the first occurrence of the marker; false when there is none.
    bool SkipPast(const char *marker);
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

bool Scanner::StartsWith(const char *prefix, bool ignoreCase) const
{
    const std::size_t length = std::strlen(prefix);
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

bool Scanner::SkipPast(const char *marker)
{
    const std::size_t length = std::strlen(marker);
    for (; static_cast<std::size_t>(m_end - m_p) >= length; ++m_p) {
        if (std::memcmp(m_p, marker, length) == 0) {
            m_p += length;
            return true;
        }
    }
    m_p = m_end;
    return false;
}

void Scanner::SkipSpace()
{
    while (!AtEnd() && IsSpace(*m_p))
        ++m_p;
}

// After the tag name: attributes with quoted values may hold '>' and "/>". Every attribute
// TinyXML reads takes one '=' outside its quotes.
bool Scanner::ScanTag()
{
    int attributes = 0;
    while (!AtEnd()) {
        const char c = *m_p;
        if (c == '=' && ++attributes > kMaxAttributes) {
            m_tooManyAttributes = true;
            return false;
        }
        if (c == '"' || c == '\'') {
            const void *close = std::memchr(m_p + 1, c, static_cast<std::size_t>(m_end - m_p - 1));
            if (!close)
                return false;
            m_p = static_cast<const char *>(close) + 1;
        } else if (c == '/' && Peek(1) == '>') {
            m_p += 2;
            --m_depth;
            return true;
        } else if (c == '>') {
            ++m_p;
            return true;
        } else {
            ++m_p;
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
        while (!AtEnd() && *m_p != quote) {
            const char c = *m_p;
            if (c == '"' || c == '\'' || c == '<' || c == '>' || IsSpace(c))
                return false;
            ++m_p;
        }
        if (AtEnd())
            return false;
        ++m_p;
    }
}

int Scanner::Run()
{
    while (!AtEnd()) {
        if (*m_p != '<') {
            ++m_p;
            continue;
        }
        if (StartsWith("<?xml", true)) {
            if (!ScanDeclaration())
                return kUnsafe;
        } else if (StartsWith("<!--", false)) {
            m_p += 4;
            if (!SkipPast("-->"))
                break;
        } else if (StartsWith("<![CDATA[", false)) {
            m_p += 9;
            if (!SkipPast("]]>"))
                break;
        } else if (m_depth > 0 && Peek(1) == '/') {
            --m_depth;
            if (!SkipPast(">"))
                break;
        } else if (IsNameStart(Peek(1))) {
            m_p += 2;
            if (++m_depth > m_maxDepth)
                m_maxDepth = m_depth;
            if (!ScanTag())
                break;
        } else {
            // Anything else TinyXML keeps as an unknown node up to the next '>'.
            if (!SkipPast(">"))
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
    for (std::size_t i = 0; i < length; ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0xC0)
            continue;
        const std::size_t followers = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        for (std::size_t k = 1; k <= followers; ++k) {
            if (i + k >= length || static_cast<unsigned char>(text[i + k]) < 0x80)
                return true;
        }
    }
    return false;
}

// TinyXML reads a character reference up to the next ';' wherever that is, past quotes and
// brackets; only well-formed ones end where they seem to.
bool HasLooseReference(const char *text, std::size_t length)
{
    for (std::size_t i = 0; i + 1 < length; ++i) {
        if (text[i] != '&' || text[i + 1] != '#')
            continue;
        std::size_t k = i + 2;
        const bool hex = k < length && text[k] == 'x';
        if (hex)
            ++k;
        while (k < length
               && (std::isdigit(static_cast<unsigned char>(text[k]))
                   || (hex && std::isxdigit(static_cast<unsigned char>(text[k])))))
            ++k;
        if (k >= length || text[k] != ';')
            return true;
    }
    return false;
}

} // namespace

int ScanNestingDepth(const char *text, std::size_t length)
{
    if (!text)
        return 0;
    const void *nul = std::memchr(text, '\0', length);
    if (nul)
        length = static_cast<std::size_t>(static_cast<const char *>(nul) - text);
    if (SwallowsAscii(text, length) || HasLooseReference(text, length))
        return kUnsafe;
    return Scanner(text, length).Run();
}

bool ParseXmlText(const char *text, std::size_t length, TiXmlDocument &document)
{
    if (!text)
        return false;
    const void *nul = std::memchr(text, '\0', length);
    if (nul)
        length = static_cast<std::size_t>(static_cast<const char *>(nul) - text);
    if (ScanNestingDepth(text, length) > kMaxNestingDepth)
        return false;
    std::string padded;
    padded.reserve(length + kPadding);
    padded.assign(text, length);
    padded.append(kPadding, '\0');
    document.Parse(padded.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return !document.Error();
}

} // namespace kivparser
