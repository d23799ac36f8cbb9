#include "bulletin/text_columns.h"

#include <gtest/gtest.h>

#include <string>

namespace vornel {
namespace {

std::string sp(std::size_t n) { return std::string(n, ' '); }

TEST(TextColumns, ColourCodesTakeNoColumn) {
  struct Case {
    std::string line;
    std::size_t columns;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"|03|11abc", 3},
      {"|03", 0},
      {"|3x", 3},    // one digit: the bar and both bytes show
      {"|0", 2},     // cut short at the end
      {"||03", 1},   // the first bar shows, the second starts a code
      {"|1234", 2},  // "|12", then "34"
      {"|AB", 3},
      {"\t|07x", 2},  // every other byte takes one column
  };
  for (const Case& c : cases) EXPECT_EQ(textColumns(c.line), c.columns) << c.line;
}

TEST(TextColumns, BlanksFromColumn80AreLeftOut) {
  struct Case {
    const char* what;
    std::string line;
    std::string kept;
  } cases[] = {
      {"80 blanks", sp(80), sp(79)},
      {"79 blanks", sp(79), sp(79)},
      {"text to 70, blanks to 80", std::string(70, 'x') + sp(10), std::string(70, 'x') + sp(9)},
      {"colour codes take no column", "|03|11" + sp(74), "|03|11" + sp(74)},
      {"one code, blanks to 80", "|11" + std::string(10, 'x') + sp(70),
       "|11" + std::string(10, 'x') + sp(69)},
      {"text past 79 stays, its blanks go", std::string(85, 'x') + sp(3),
       std::string(85, 'x')},
      {"inner blanks stay", "a" + sp(90) + "b", "a" + sp(90) + "b"},
      {"no blanks at the end", std::string(82, 'x'), std::string(82, 'x')},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(withinTextWidth(c.line), c.kept) << c.what;
}

}  // namespace
}  // namespace vornel
