// Any bytes, NULs included, read as a courseware's resource list.
#include "parser/playerparser.h"

#include "model/resourcemanager.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kiv::ResourceManager table;
    std::string laser;
    kivparser::PlayerParser::ParseResources(std::string(reinterpret_cast<const char *>(data), size),
                                            table, laser);
    return 0;
}
