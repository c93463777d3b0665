/*
 * Turns the registered commands into actions and menus, then keeps them in step with the registry.
 * Build makes a group's actions before its menu, because AddItems looks them up by id; each titled
 * menu remakes the lists and re-evaluates the rules just before it opens. List items stay out of
 * actions_: FillList makes them anew on each call and sets their check marks itself, so Update
 * doesn't touch them.
 */
#include "app/commands/CommandActions.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace lumaro {

void CommandActions::Build(QMainWindow& window, const CommandRegistry& registry) {
  registry_ = &registry;
  for (const CommandGroup& group : registry.Groups()) {
    for (const Command& command : group.Commands())
      if (!actions_.contains(command.id)) actions_.insert(command.id, MakeAction(window, command));
    // A group without a title still gets its actions, but no menu.
    if (group.Title().isEmpty()) continue;
    QMenu* menu = window.menuBar()->addMenu(group.Title());
    AddItems(window, *menu, group.Items());
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this] {
      UpdateLists();
      Update();
    });
  }
  // What no menu took acts on its shortcut anywhere in the window.
  for (QAction* action : std::as_const(actions_))
    if (action->associatedObjects().isEmpty()) window.addAction(action);
  UpdateLists();
  Update();
}

QAction* CommandActions::MakeAction(QMainWindow& window, const Command& command) {
  auto* action = new QAction(command.text, &window);
  action->setData(command.id);
  action->setProperty("commandId", command.id);
  QList<QKeySequence> keys;
  for (const QString& shortcut : command.shortcuts)
    keys << QKeySequence::fromString(shortcut, QKeySequence::PortableText);
  if (!keys.isEmpty()) action->setShortcuts(keys);
  if (command.checked) action->setCheckable(true);
  const std::function<void()> run = command.run;
  const std::function<bool()> checked = command.checked;
  // A checkable action has already flipped its own mark when triggered fires, so the mark is set
  // to what the rule says once the command has run.
  QObject::connect(action, &QAction::triggered, action, [action, run, checked] {
    if (run) run();
    if (checked) action->setChecked(checked());
  });
  return action;
}

void CommandActions::AddItems(QMainWindow& window, QMenu& menu, const std::vector<MenuItem>& items) {
  for (const MenuItem& item : items) {
    switch (item.kind) {
      case MenuItem::Kind::Command:
        // A command of a later group has no action yet at this point, so its item would be left
        // out of the menu.
        if (QAction* action = Action(item.commandId)) menu.addAction(action);
        break;
      case MenuItem::Kind::Separator:
        menu.addSeparator();
        break;
      case MenuItem::Kind::Submenu:
        AddItems(window, *menu.addMenu(item.title), item.items);
        break;
      case MenuItem::Kind::List:
        if (item.title.isEmpty()) {
          // The hidden end action is a fixed insertion point: list items go in before it and so
          // keep their place ahead of whatever the menu adds later.
          List inside{&menu, &item, menu.addSeparator(), new QAction(&menu), {}};
          inside.end->setVisible(false);
          menu.addAction(inside.end);
          lists_.push_back(inside);
        } else {
          // Without an end mark, insertAction gets a null position and appends, which suits a
          // submenu holding just this list.
          lists_.push_back({menu.addMenu(item.title), &item, nullptr, nullptr, {}});
        }
        break;
    }
  }
}

void CommandActions::Update() {
  if (!registry_) return;
  for (const CommandGroup& group : registry_->Groups())
    for (const Command& command : group.Commands()) {
      QAction* action = Action(command.id);
      if (!action) continue;
      // A missing rule leaves that property of the action as it is.
      if (command.enabled) action->setEnabled(command.enabled());
      if (command.currentText) action->setText(command.currentText());
      if (command.checked) action->setChecked(command.checked());
    }
}

void CommandActions::UpdateLists() {
  for (List& list : lists_) FillList(list);
}

void CommandActions::FillList(List& list) {
  const std::vector<Command> commands = list.item->list ? list.item->list() : std::vector<Command>{};
  // An item may be the one whose command is running now: it goes once that is over.
  for (QAction* action : list.shown) {
    list.menu->removeAction(action);
    action->deleteLater();
  }
  list.shown.clear();
  // An empty list inside a menu hides its separator, while an empty submenu is disabled as a
  // whole.
  if (list.separator)
    list.separator->setVisible(!commands.empty());
  else
    list.menu->setEnabled(!commands.empty());
  for (const Command& command : commands) {
    auto* action = new QAction(command.text, list.menu);
    action->setData(command.id);
    if (command.checked) {
      action->setCheckable(true);
      action->setChecked(command.checked());
    }
    // The function is copied because the local commands vector is gone by the time the item is
    // clicked.
    const std::function<void()> run = command.run;
    if (run) QObject::connect(action, &QAction::triggered, action, [run] { run(); });
    list.menu->insertAction(list.end, action);
    list.shown.push_back(action);
  }
}

}  // namespace lumaro
