#pragma once
// The main frame's commands, declared apart from the widgets that show them.
// A CommandGroup is one menu of the menu bar: its title, its items in order
// (commands, separators, submenus, lists made at run time) and the commands it
// carries without a menu item (reached by their shortcut or their id only).
// The CommandRegistry holds the groups in menu-bar order; CommandActions on
// the window side builds the menus and actions from it.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace lumaro {

// Every member has a default, so that a group names only what its command has.
struct Command {
  int id = 0;
  // The menu text with its mnemonic "(&X)" and its shortcut hint "\tCtrl+N".
  QString text{};
  // The keys in portable form ("Ctrl+Shift+S", "F9"); the first is the one the action shows.
  QStringList shortcuts{};
  // Carries the command out.
  std::function<void()> run{};
  // Evaluated whenever the commands are brought up to date (a menu is about
  // to show, the active document or the tool state changed); none: always enabled.
  std::function<bool()> enabled{};
  // A text that follows the state (undo or redo), evaluated with the enable rule; none: the text stays.
  std::function<QString()> currentText{};
  // A check mark, evaluated with the enable rule and right after the command ran; none: not checkable.
  std::function<bool()> checked{};
};

struct MenuItem {
  enum class Kind { Command, Separator, Submenu, List };
  Kind kind = Kind::Command;
  int commandId = 0;            // Command
  QString title;                // Submenu, List
  std::vector<MenuItem> items;  // Submenu
  // List: the commands of the moment, in order.
  std::function<std::vector<Command>()> list;
};

class CommandGroup {
 public:
  // A group with an empty title has no menu; its commands are all without an item.
  explicit CommandGroup(QString title);

  // Appends a menu item for the command (inside the open submenu, if any).
  CommandGroup& Add(Command command);
  // A command without a menu item: its shortcuts work anywhere in the main
  // window and the frame can post it by id.
  CommandGroup& AddWithoutItem(Command command);
  CommandGroup& AddSeparator();
  // The items added until EndSubmenu go into a submenu with this title.
  CommandGroup& BeginSubmenu(QString title);
  CommandGroup& EndSubmenu();
  // A submenu whose items are made anew from list() each time the lists are
  // brought up to date; it is disabled while the list is empty. Its commands
  // are not registered: they exist only while they are listed. A list with an
  // empty title has its items in the menu itself, after a separator that
  // shows only while the list has items.
  CommandGroup& AddList(QString title, std::function<std::vector<Command>()> list);

  const QString& Title() const { return title_; }
  const std::vector<MenuItem>& Items() const { return items_; }
  // Every command of the group, with or without a menu item, in the order added.
  const std::vector<Command>& Commands() const { return commands_; }

 private:
  std::vector<MenuItem>& OpenItems();

  QString title_;
  std::vector<MenuItem> items_;
  std::vector<Command> commands_;
  std::vector<size_t> openSubmenus_;  // the path of open submenus, as item indices
};

class CommandRegistry {
 public:
  // Adds the group after those registered before. A command whose id or one
  // of whose shortcuts is taken already is reported on the debug output and
  // listed in Clashes(); a command with a taken id is not found by its id.
  void Register(CommandGroup group);

  const std::vector<CommandGroup>& Groups() const { return groups_; }
  // The command with this id, or null.
  const Command* Find(int id) const;
  // One line for each clash, e.g. "shortcut Ctrl+W: 32783 and 32790".
  const QStringList& Clashes() const { return clashes_; }

 private:
  void Report(const QString& clash);

  std::vector<CommandGroup> groups_;
  std::map<int, std::pair<size_t, size_t>> byId_;  // group index, command index
  std::map<QString, int> byShortcut_;              // normalised key -> command id
  QStringList clashes_;
};

}  // namespace lumaro
