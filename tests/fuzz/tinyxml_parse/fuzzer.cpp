// Proves the fuzz wiring: the XML tree under the courseware reader takes any bytes.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // TinyXML steps over the terminating NUL when the text ends inside a UTF-8 sequence or
    // an entity; the padding keeps those reads inside the buffer.
    std::string text(reinterpret_cast<const char *>(data), size);
    text.append(16, '\0');
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    return 0;
}
