/*
 * Builds the menu descriptions and the lookup tables over them. A group is filled through chained
 * calls, each of which appends to its list of commands, its tree of menu items or both; an item
 * names its command by id only. Registering a group indexes its commands by id and shortcut, then
 * moves the group into the registry, so it must be complete by then. Lookups go from the id to a
 * pair of indices and from there to the command.
 */
#include "app/commands/CommandRegistry.h"

#include <QKeySequence>
#include <QtGlobal>

namespace lumaro {

CommandGroup::CommandGroup(QString title) : title_(std::move(title)) {}

std::vector<MenuItem>& CommandGroup::OpenItems() {
  std::vector<MenuItem>* items = &items_;
  // The path holds indices rather than pointers, because a later push_back may move the items in
  // memory. With the path {2, 0} this ends in the first item of the third top-level item.
  for (size_t index : openSubmenus_) items = &(*items)[index].items;
  return *items;
}

CommandGroup& CommandGroup::Add(Command command) {
  MenuItem item;
  item.commandId = command.id;
  OpenItems().push_back(std::move(item));
  commands_.push_back(std::move(command));
  return *this;
}

CommandGroup& CommandGroup::AddWithoutItem(Command command) {
  commands_.push_back(std::move(command));
  return *this;
}

CommandGroup& CommandGroup::AddSeparator() {
  MenuItem item;
  item.kind = MenuItem::Kind::Separator;
  OpenItems().push_back(std::move(item));
  return *this;
}

CommandGroup& CommandGroup::BeginSubmenu(QString title) {
  MenuItem item;
  item.kind = MenuItem::Kind::Submenu;
  item.title = std::move(title);
  std::vector<MenuItem>& items = OpenItems();
  items.push_back(std::move(item));
  // The index goes onto the path only after the submenu item is in its parent list, so the next
  // OpenItems() call descends into it.
  openSubmenus_.push_back(items.size() - 1);
  return *this;
}

CommandGroup& CommandGroup::EndSubmenu() {
  Q_ASSERT(!openSubmenus_.empty());
  // Where assertions are compiled out, an unmatched call leaves the path empty, and items go on
  // being added at the top level.
  if (!openSubmenus_.empty()) openSubmenus_.pop_back();
  return *this;
}

CommandGroup& CommandGroup::AddList(QString title, std::function<std::vector<Command>()> list) {
  MenuItem item;
  item.kind = MenuItem::Kind::List;
  item.title = std::move(title);
  item.list = std::move(list);
  OpenItems().push_back(std::move(item));
  return *this;
}

void CommandRegistry::Register(CommandGroup group) {
  // This is the index the group gets from the push_back at the end, so the entries made in the
  // loop are right once it has been moved in.
  const size_t groupIndex = groups_.size();
  const std::vector<Command>& commands = group.Commands();
  for (size_t i = 0; i < commands.size(); ++i) {
    const Command& command = commands[i];
    if (const auto taken = byId_.find(command.id); taken != byId_.end())
      Report(QStringLiteral("id %1: registered twice").arg(command.id));
    else
      byId_.emplace(command.id, std::make_pair(groupIndex, i));
    for (const QString& shortcut : command.shortcuts) {
      // Parsing the key and writing it out again gives different spellings of one key the same map
      // entry.
      const QString key =
          QKeySequence::fromString(shortcut, QKeySequence::PortableText).toString(QKeySequence::PortableText);
      const auto [at, added] = byShortcut_.emplace(key, command.id);
      // On a clash emplace leaves the first owner in place, and at->second names it in the report.
      if (!added) Report(QStringLiteral("shortcut %1: %2 and %3").arg(key).arg(at->second).arg(command.id));
    }
  }
  groups_.push_back(std::move(group));
}

const Command* CommandRegistry::Find(int id) const {
  const auto found = byId_.find(id);
  if (found == byId_.end()) return nullptr;
  return &groups_[found->second.first].Commands()[found->second.second];
}

void CommandRegistry::Report(const QString& clash) {
  clashes_ << clash;
  qWarning("Command clash: %s", qPrintable(clash));
}

}  // namespace lumaro
