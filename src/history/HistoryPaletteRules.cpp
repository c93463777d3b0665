/*
 * Turns a history's states into palette rows, and turns clicks and the delete command back into
 * calls on the history. Drawing and hit testing build their geometry from the same state count and
 * scroll offset, so a row is hit where it is drawn.
 */
#include "history/HistoryPaletteRules.h"

#include <algorithm>

#include "platform/MessagePrompt.h"

namespace lumaro {

HistoryListGeometry::HistoryListGeometry(int stateCount, int offset)
    : PaletteListGeometry(std::max(stateCount, 0) + 1, kHeight, offset), count_(std::max(stateCount, 0)) {}

int HistoryListGeometry::RowAt(int y) const {
  const int y2 = y + Offset();
  if (y2 <= 0) return -1;
  // With rows of 25 pixels, y2 = 25 gives 1 - 1 = row 0 and y2 = 26 gives row 1.
  const int row = y2 / kPaletteRowHeight - (y2 % kPaletteRowHeight == 0 ? 1 : 0);
  return row > count_ ? -1 : row;
}

QString StartRowText() { return QStringLiteral("●开始:  打开新图像"); }

int ShownHistoryRow(const History& history) {
  return history.InStartView() ? 0 : history.GetCurrentStateIndex();
}

std::vector<HistoryRow> HistoryRows(const History& history) {
  const HistoryListGeometry geometry(history.GetStateCount(), history.scrollOffset);
  const int shown = ShownHistoryRow(history);
  std::vector<HistoryRow> rows;
  for (int row = 0; row <= history.GetStateCount(); ++row)
    rows.push_back({row, geometry.RowTop(row), row == 0 ? StartRowText() : history.RowName(row), row == shown});
  return rows;
}

bool ClickHistoryList(History& history, int y, bool toolBusy) {
  if (toolBusy) return false;
  const int row = HistoryListGeometry(history.GetStateCount(), history.scrollOffset).RowAt(y);
  if (row < 0) return false;
  history.JumpTo(row, 1);
  return true;
}

bool DeleteHistoryState(History& history, bool toolBusy) {
  if (toolBusy) return false;
  if (ShowMessage(QStringLiteral("是否删除历史记录?"), PromptIcon::Question, PromptButtons::YesNo) != kAnswerYes)
    return false;
  // DeleteCurrentState returns nothing, so a changed count is what tells whether a state went.
  const int before = history.GetStateCount();
  history.DeleteCurrentState();
  return history.GetStateCount() != before;
}

}  // namespace lumaro
