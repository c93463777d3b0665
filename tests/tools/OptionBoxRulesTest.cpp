// The rules of the options bar that are not the tool host's: the font list
// of the text panel and its size entries.
#include <gtest/gtest.h>

#include "tools/OptionBoxRules.h"

namespace lumaro {
namespace {

QStringList List(std::initializer_list<const char*> names) {
  QStringList list;
  for (const char* name : names) list << QString::fromUtf8(name);
  return list;
}

TEST(FontListTest, OrdersEnumeratedFamilies) {
  const struct {
    QStringList enumerated;
    QStringList expected;
    QString initial;
  } cases[] = {
      // Chinese names first in their order, vertical variants left out, the
      // rest sorted without regard to case, "Agency FB" at the first "Arial".
      {List({"Times", "黑体", "@宋体", "arial black", "宋体", "Arial", "Courier", "Agency FB"}),
       List({"黑体", "宋体", "Agency FB", "Arial", "arial black", "Courier", "Times"}), QStringLiteral("宋体")},
      // No "Arial": before the last entry; "Arial" is the next choice.
      {List({"Verdana", "Tahoma", "Georgia"}), List({"Georgia", "Tahoma", "Agency FB", "Verdana"}),
       QStringLiteral("Georgia")},
      {List({"Arial", "Zapf"}), List({"Agency FB", "Arial", "Zapf"}), QStringLiteral("Arial")},
      {QStringList(), List({"Agency FB"}), QStringLiteral("Agency FB")},
  };
  for (const auto& c : cases) {
    const QStringList families = OrderFontFamilies(c.enumerated);
    EXPECT_EQ(families, c.expected) << c.enumerated.join(',').toStdString();
    EXPECT_EQ(InitialFontFamily(families), c.initial);
  }
}

TEST(FontListTest, SizeEntries) {
  const std::vector<int> sizes = FontSizeChoices();
  ASSERT_EQ(sizes.size(), 20u + 12u);
  EXPECT_EQ(sizes.front(), 10);
  EXPECT_EQ(sizes[19], 200);
  EXPECT_EQ(sizes[20], 225);
  EXPECT_EQ(sizes.back(), 500);
}

}  // namespace
}  // namespace lumaro
