// The command registry reports commands that take an id or a shortcut that
// another command took before them.
#include <gtest/gtest.h>

#include "app/commands/CommandRegistry.h"

namespace lumaro {
namespace {

TEST(CommandRegistry, ReportsTakenIdsAndShortcuts) {
  CommandGroup first(QStringLiteral("甲"));
  first.Add({.id = 1, .text = QStringLiteral("一"), .shortcuts = {QStringLiteral("Ctrl+Shift+S")}})
      .Add({.id = 2, .text = QStringLiteral("二"), .shortcuts = {QStringLiteral("F9")}});
  CommandGroup second(QStringLiteral("乙"));
  second.AddWithoutItem({.id = 3, .shortcuts = {QStringLiteral("Ctrl+S"), QStringLiteral("Shift+Ctrl+S")}})
      .Add({.id = 2, .text = QStringLiteral("又二")});
  CommandRegistry registry;
  registry.Register(std::move(first));
  registry.Register(std::move(second));

  EXPECT_EQ(registry.Clashes(), QStringList({QStringLiteral("shortcut Ctrl+Shift+S: 1 and 3"),
                                             QStringLiteral("id 2: registered twice")}));
  ASSERT_NE(registry.Find(2), nullptr);
  EXPECT_EQ(registry.Find(2)->text, QStringLiteral("二"));
  EXPECT_EQ(registry.Find(4), nullptr);
  // The second group's menu keeps its item all the same.
  EXPECT_EQ(registry.Groups()[1].Items().size(), 1u);
}

}  // namespace
}  // namespace lumaro
