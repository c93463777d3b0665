// The table of the tools: one row per number, letters shared by two tools at
// most, and the tooltip naming the letter that chooses the tool.
#include <gtest/gtest.h>

#include <QString>
#include <map>
#include <set>

#include "tools/ToolDescriptors.h"

using namespace lumaro;

TEST(ToolDescriptors, OneRowPerNumberAndEachLetterChoosesOneOrTwoTools) {
  std::set<int> ids;
  std::map<char, int> toolsOfLetter;
  for (const ToolDescriptor& tool : ToolDescriptors()) {
    EXPECT_TRUE(ids.insert(tool.id).second) << tool.id;
    EXPECT_EQ(&DescribeTool(tool.id), &tool) << tool.id;
    const QString tooltip = QString::fromUtf8(tool.tooltip);
    if (tool.Has(kModeRule)) {
      EXPECT_EQ(tool.letter, 0) << tool.id;
      EXPECT_TRUE(tooltip.isEmpty()) << tool.id;
      continue;
    }
    ++toolsOfLetter[tool.letter];
    EXPECT_TRUE(tooltip.endsWith(QStringLiteral(" (%1)").arg(QChar(tool.letter)), Qt::CaseInsensitive)) << tool.id;
  }
  for (const auto& [letter, count] : toolsOfLetter) EXPECT_LE(count, 2) << letter;
  EXPECT_EQ(DescribeTool(4242).cursor, ToolCursorKind::Arrow);
  EXPECT_EQ(DescribeTool(4242).panels, 0u);
}
