#pragma once

#include <QByteArray>
#include <cstddef>

namespace accountfields {

// Copies UTF-8 text into a NUL-terminated field of `size` bytes, cut before the character
// that would not fit whole, so a long name never ends in half a character.
void copyWhole(char *field, std::size_t size, const QByteArray &utf8);

template<std::size_t N> void copyWhole(char (&field)[N], const QByteArray &utf8)
{
    copyWhole(field, N, utf8);
}

} // namespace accountfields
