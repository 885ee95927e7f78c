#pragma once

#include <cstddef>
#include <string>

class TiXmlDocument;

namespace kivparser {

// Outside text nested deeper than this is refused: TinyXML, its printer and destructor and our
// group and folder readers all recurse once per level.
constexpr int kMaxNestingDepth = 256;
// An element with more attributes than this is refused: TinyXML looks through all attributes
// of an element for each one it adds, so their time grows with the square of their number.
constexpr int kMaxAttributes = 1024;

// An upper bound of the element nesting that TinyXML builds from the text (up to its first
// NUL), found without recursion. Text that TinyXML and this scan might read differently counts
// as too deep: an XML declaration outside the plain attribute form, a UTF-8 lead byte followed
// by an ASCII byte or the end, which TinyXML would take into the character, and a character
// reference ("&#...") that is not digits up to its ';', which TinyXML reads up to the next ';'.
// So does an element that may hold more than kMaxAttributes attributes (each needs its '='
// outside quotes).
int ScanNestingDepth(const char *text, std::size_t length);

// Parses outside text with TinyXML's encoding detection. False, with nothing parsed, for null
// text, text nested too deeply and elements with too many attributes; false also when TinyXML
// reports an error, so that a cut or damaged text never reads as a good document.
bool ParseXmlText(const char *text, std::size_t length, TiXmlDocument &document);
// As above, in the text's own buffer, which is cut at its first NUL and padded with NULs for
// TinyXML: a text of many megabytes is not copied when its capacity allows.
bool ParseXmlText(std::string &text, TiXmlDocument &document);

} // namespace kivparser
