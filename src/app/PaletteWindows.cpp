/*
 * Keeps a list of palettes, each with a function that computes its home place, and applies moves
 * and visibility changes to the whole list. A QPointer entry turns null when its palette is
 * deleted elsewhere, so both loops skip it.
 */
#include "app/PaletteWindows.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>

namespace lumaro {

void PaletteWindows::Add(QDockWidget* palette, std::function<QPoint(const QRect& screen)> home) {
  palettes_.append({palette, std::move(home)});
}

void PaletteWindows::ResetPositions(const QWidget& window) const {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  for (const Palette& palette : palettes_) {
    if (!palette.window) continue;
    palette.window->setFloating(true);
    palette.window->adjustSize();
    palette.window->move(palette.home(area));
  }
}

int PaletteWindows::ToggleAll(int shown) const {
  // Any value but 1 counts as hidden: 0 shows the palettes and returns 1.
  const bool show = shown != 1;
  for (const Palette& palette : palettes_)
    if (palette.window) palette.window->setVisible(show);
  return show ? 1 : 0;
}

}  // namespace lumaro
