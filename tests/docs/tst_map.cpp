// The map of the tree (docs/map.md) against the build: each static library kiv_add_library
// makes has a row in a table of targets, and in a build of the whole tree each target those
// rows name is made. A table of targets is one whose header has a column "target"; the names in
// backticks in that column are what its rows name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> readLines(const char *path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "| a | b |" → {"a", "b"}.
std::vector<std::string> cellsOf(const std::string &row)
{
    std::vector<std::string> cells;
    std::string::size_type start = row.find('|') + 1;
    for (auto bar = row.find('|', start); bar != std::string::npos; bar = row.find('|', start)) {
        cells.push_back(trimmed(row.substr(start, bar - start)));
        start = bar + 1;
    }
    return cells;
}

std::set<std::string> targetsNamedBy(const std::vector<std::string> &map)
{
    static const std::regex quoted("`([^`]+)`");
    std::set<std::string> names;
    bool inTable = false;
    // The column of the table being read; past every cell in a table without one.
    size_t column = 0;
    for (const std::string &line : map) {
        if (line.rfind('|', 0) != 0) {
            inTable = false;
            continue;
        }
        const std::vector<std::string> cells = cellsOf(line);
        if (!inTable) {
            inTable = true;
            const auto found = std::find(cells.begin(), cells.end(), "target");
            column = found == cells.end() ? SIZE_MAX : size_t(found - cells.begin());
            continue;
        }
        if (column >= cells.size())
            continue;
        const std::string &cell = cells[column];
        for (std::sregex_iterator it(cell.begin(), cell.end(), quoted), end; it != end; ++it)
            names.insert((*it)[1]);
    }
    return names;
}

// "name<TAB>folder" lines.
std::vector<std::pair<std::string, std::string>> readLibraries()
{
    std::vector<std::pair<std::string, std::string>> libraries;
    for (const std::string &line : readLines(KIV_LIBRARY_LIST)) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos)
            libraries.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return libraries;
}

std::set<std::string> targetsOfTheMap()
{
    const std::vector<std::string> map = readLines(KIV_MAP);
    EXPECT_FALSE(map.empty()) << "cannot read " << KIV_MAP;
    return targetsNamedBy(map);
}

} // namespace

TEST(MapTest, EveryLibraryHasARow)
{
    const std::set<std::string> named = targetsOfTheMap();
    const auto libraries = readLibraries();
    ASSERT_FALSE(libraries.empty()) << "no libraries listed in " << KIV_LIBRARY_LIST;
    for (const auto &[library, folder] : libraries) {
        EXPECT_TRUE(named.count(library))
            << "docs/map.md has no row for the target `" << library << "` that kiv_add_library "
            << "makes in " << folder << ": give it one in the table of layers, with what it "
            << "may link";
    }
}

TEST(MapTest, EveryTargetNamedIsMade)
{
    const std::vector<std::string> lines = readLines(KIV_TARGETS);
    const std::set<std::string> made(lines.begin(), lines.end());
    if (made.empty())
        GTEST_SKIP() << "this build leaves some of the tree out";
    for (const std::string &name : targetsOfTheMap()) {
        EXPECT_TRUE(made.count(name))
            << "docs/map.md names the target `" << name << "`, which the build does not make";
    }
}
