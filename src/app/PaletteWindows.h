#pragma once
// The floating palettes of the main frame: where each one goes after
// start-up and on "复位调板位置", and the show/hide-all command.
#include <QList>
#include <QPointer>
#include <QPoint>
#include <QRect>
#include <functional>

class QDockWidget;
class QWidget;

namespace lumaro {

class PaletteWindows {
 public:
  // A palette and its home place, given the screen's geometry.
  void Add(QDockWidget* palette, std::function<QPoint(const QRect& screen)> home);
  // Floats every palette again at its home place on the screen of `window`.
  void ResetPositions(const QWidget& window) const;
  // Hides every palette when `shown` is 1, else shows them all; gives the
  // new state (the Workspace's palettes-shown flag).
  int ToggleAll(int shown) const;

 private:
  struct Palette {
    QPointer<QDockWidget> window;
    std::function<QPoint(const QRect&)> home;
  };
  QList<Palette> palettes_;
};

}  // namespace lumaro
