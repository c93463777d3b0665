#pragma once
// Keeps the enabled state of the commands current for keys and bars.
//
// A disabled action's shortcut does nothing, and a mouse gesture (a stroke,
// a marquee) changes what is available without passing through a command.
// So the commands are brought up to date before any key is matched against
// the shortcuts, and once after every mouse gesture for the bars and buttons.
#include <QObject>
#include <functional>

namespace lumaro {

class CommandUpdateFilter : public QObject {
 public:
  // Watches every event of the application while it lives.
  CommandUpdateFilter(std::function<void()> update, QObject* parent);
  ~CommandUpdateFilter() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> update_;
  bool pending_ = false;
};

}  // namespace lumaro
