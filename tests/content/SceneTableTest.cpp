// The scene table in code and the one in docs/SCENES.md are the same table.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/SceneTable.h"

namespace rh::test {
namespace {

/// One row of the page's table, as a reader sees it.
struct DocRow {
    int buildIndex = -1;
    std::string name, title, what, menuButton, operation;
};

// Strips spaces only, not tabs. Text with nothing but spaces gives "", as substr would throw on a
// start of npos.
std::string trimmed(std::string s) {
    const auto first = s.find_first_not_of(' ');
    const auto last = s.find_last_not_of(' ');
    return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

/// The first `quoted` text of a cell, or "" for a cell of "—".
std::string firstCode(const std::string& cell) {
    const auto open = cell.find('`');
    // A missing opening backtick carries npos through to close, so a cell with no pair of
    // backticks also gives "".
    const auto close = open == std::string::npos ? open : cell.find('`', open + 1);
    return close == std::string::npos ? "" : cell.substr(open + 1, close - open - 1);
}

// Returns the rows in page order. A page that cannot be opened yields no rows, which the caller's
// size check then reports.
std::vector<DocRow> readSceneTable(const std::string& path) {
    std::ifstream in(path);
    std::vector<DocRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        // Only lines whose first cell starts with a digit are data, which drops the heading and
        // the dashed rule. A blank first cell is fine: index 0 of an empty string reads as the
        // null character.
        if (line.size() < 3 || line[0] != '|' || !std::isdigit(static_cast<unsigned char>(trimmed(line.substr(1))[0])))
            continue;
        std::vector<std::string> cells;
        // Dropping the leading bar makes cells[0] the build index. A closing bar adds no extra
        // cell, but a bar inside a cell's text would split it.
        std::stringstream cellsIn(line.substr(1));
        for (std::string cell; std::getline(cellsIn, cell, '|');) cells.push_back(trimmed(cell));
        if (cells.size() < 6) continue;
        DocRow row;
        row.buildIndex = std::stoi(cells[0]);
        row.name = firstCode(cells[1]);
        row.title = cells[2] == "—" ? "" : cells[2];
        row.what = cells[3];
        row.menuButton = firstCode(cells[4]);
        row.operation = firstCode(cells[5]);
        rows.push_back(row);
    }
    return rows;
}

TEST(SceneTable, TheScenesPageListsEveryRowAsTheCodeHasIt) {
    const std::vector<DocRow> doc = readSceneTable(std::string(RH_DOCS_DIR) + "/SCENES.md");
    const std::vector<SceneRow>& code = sceneTable();
    // Must stop the test on a mismatch, since the loop below indexes doc by the code's row count.
    ASSERT_EQ(doc.size(), code.size()) << "docs/SCENES.md and content/SceneTable.cpp list different scenes";
    for (std::size_t i = 0; i < code.size(); ++i) {
        const SceneRow& c = code[i];
        const DocRow& d = doc[i];
        SCOPED_TRACE("build index " + std::to_string(c.buildIndex));
        EXPECT_EQ(d.buildIndex, c.buildIndex);
        EXPECT_EQ(d.name, c.name);
        EXPECT_EQ(d.title, c.title);
        EXPECT_EQ(d.menuButton, c.menuButton);
        EXPECT_EQ(d.operation, menuOperation(c.start));
        // Checked both ways: a row without a build function must say "Coming soon", and a row with
        // one must not.
        EXPECT_EQ(d.what.starts_with("Coming soon"), c.build == nullptr) << d.what;
    }
}

TEST(SceneTable, BuildIndicesRiseFromTheFixedStartAndMenuAndNamesAreUnique) {
    const std::vector<SceneRow>& rows = sceneTable();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].buildIndex, Scenes::kStartScene);
    EXPECT_EQ(rows[1].buildIndex, Scenes::kMenuScene);
    // Strictly rising indices cannot repeat, so only the names need comparing with every earlier
    // row.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_LT(rows[i - 1].buildIndex, rows[i].buildIndex);
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(rows[i].name, rows[j].name);
    }
    EXPECT_EQ(sceneRow(BuildIndex::kCityDriftCoins).name, "city-drift-coins");
    // An index the table does not hold falls back to the start scene's row.
    EXPECT_EQ(sceneRow(999).buildIndex, Scenes::kStartScene);
}

}  // namespace
}  // namespace rh::test
