#pragma once
// The dialogs of the Select menu: the feather radius (135), the amount to
// expand or contract by (148) and the stroke along the outline (145). Their
// number fields take integers within a range; OK with anything else shows the
// range message, puts the focus back in the field and keeps the dialog open.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace lumaro {

// The integer in text when it lies within [minimum, maximum]; otherwise the
// message the field shows ("请输入一个整数。" when it is no integer at all).
struct IntegerFieldCheck {
  std::optional<int> value;
  QString message;
};
IntegerFieldCheck CheckIntegerField(const QString& text, int minimum, int maximum);

// "羽化选区": the radius 0-100 (2 at first); nothing when cancelled.
std::optional<int> AskFeatherRadius(QWidget* parent);

// "扩展选区" or "收缩选区": the amount 1-50 (1 at first). apply runs with the
// amount inside OK, before the dialog closes; false when cancelled.
bool RunSelectionAmountDialog(QWidget* parent, bool expand, const std::function<void(int)>& apply);

// "描边": width 1-50 pixels, opacity 0-100 % and the colour, which a click on
// the swatch changes through chooseColour (null: the colour stays).
struct StrokeChoice {
  uint32_t colour = 0;  // 0x00BBGGRR
  int width = 1;
  int opacity = 100;
};
using ColourChooserFunction = std::function<std::optional<uint32_t>(uint32_t initial)>;
std::optional<StrokeChoice> AskStroke(QWidget* parent, uint32_t colour, const ColourChooserFunction& chooseColour);

}  // namespace lumaro
