#pragma once
// The rules of the history palette, apart from its widgets: the start row and
// one row per state (25 pixels each, oldest first) in a list 100 pixels high
// that scrolls once it holds more than four rows, the row a click hits, the
// jump and the deletion of the current state. The scroll offset lives in the
// History (scrollOffset), so each document keeps its own.
#include <QString>
#include <vector>

#include "history/History.h"
#include "layers/PaletteList.h"

namespace lumaro {

class HistoryListGeometry : public PaletteListGeometry {
 public:
  static constexpr int kHeight = 100;
  static constexpr int kRowRight = 180;
  // The scroll bar's page (its thumb size); page steps move 50 pixels.
  static constexpr int kScrollPage = 75;

  // stateCount states make stateCount + 1 rows; offset is clamped to
  // 0..MaxOffset(), which is 25 n - 75 from four states on, else 0.
  HistoryListGeometry(int stateCount, int offset);

  int RowTop(int row) const { return kPaletteRowHeight * row - Offset(); }
  // The row under y (a point on the line between two rows belongs to the
  // upper one); -1 for none.
  int RowAt(int y) const;

 private:
  int count_;
};

struct HistoryRow {
  int row = 0;
  int top = 0;
  QString text;
  bool shown = false;  // the row the document shows (highlighted)
};

// "●开始:  打开新图像".
QString StartRowText();
// The row the document shows: 0 in the start view, else the current state's
// row; -1 when no state is current.
int ShownHistoryRow(const History& history);
std::vector<HistoryRow> HistoryRows(const History& history);

// A click at y in the list: jumps to the row there (JumpTo with refresh).
// Nothing while a tool gesture runs or below the last row. True when it jumped.
bool ClickHistoryList(History& history, int y, bool toolBusy);
// "删除": asks "是否删除历史记录?" and on Yes deletes the current state.
// Nothing while a tool gesture runs. True when a state went.
bool DeleteHistoryState(History& history, bool toolBusy);

}  // namespace lumaro
