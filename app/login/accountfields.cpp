#include "accountfields.h"

#include <cstring>

namespace accountfields {

void copyWhole(char *field, std::size_t size, const QByteArray &utf8)
{
    if (size == 0)
        return;
    std::size_t length = qMin(std::size_t(utf8.size()), size - 1);
    // Back off continuation bytes (10xxxxxx) and the lead byte they belong to.
    if (length < std::size_t(utf8.size())) {
        while (length > 0 && (uchar(utf8.at(int(length))) & 0xC0) == 0x80)
            --length;
    }
    std::memset(field, 0, size);
    std::memcpy(field, utf8.constData(), length);
}

} // namespace accountfields
