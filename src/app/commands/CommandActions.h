#pragma once
// The window side of the command registry: builds the menu bar and the
// window-wide actions of a main window from the registered groups and keeps
// each action's enabled state, check mark and text up to date with its
// command's rules.
#include <QMap>
#include <vector>

#include "app/commands/CommandRegistry.h"

class QAction;
class QMainWindow;
class QMenu;

namespace lumaro {

class CommandActions {
 public:
  // One menu per titled group, in registry order, on the window's menu bar;
  // every command gets an action owned by the window that carries its id as
  // data and as the property "commandId". A command without a menu item is
  // added to the window itself. Each menu brings the commands up to date just
  // before it shows. The registry is complete when this is called and outlives
  // the actions.
  void Build(QMainWindow& window, const CommandRegistry& registry);

  // The command's action, or null.
  QAction* Action(int id) const { return actions_.value(id, nullptr); }
  // Evaluates every command's enable rule, current text and check mark.
  void Update();
  // Makes the lists anew (also each time their menu is about to show).
  void UpdateLists();

 private:
  struct List {
    QMenu* menu;
    const MenuItem* item;
    // A list inside its menu: the separator before its items and an
    // invisible mark after them (none for a submenu).
    QAction* separator = nullptr;
    QAction* end = nullptr;
    std::vector<QAction*> shown;  // the items now in the menu
  };

  QAction* MakeAction(QMainWindow& window, const Command& command);
  void AddItems(QMainWindow& window, QMenu& menu, const std::vector<MenuItem>& items);
  void FillList(List& list);

  const CommandRegistry* registry_ = nullptr;
  QMap<int, QAction*> actions_;
  std::vector<List> lists_;
};

}  // namespace lumaro
