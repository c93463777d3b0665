#pragma once
// The rules of the layers palette, apart from its widgets: where each row of
// the list lies (top layer first, 25-pixel rows in a list 150 pixels high that
// scrolls once it holds more than six rows), which layer and column a click
// hits, what a click does, what each row shows, and how the opacity box reads
// a typed number.
#include <QString>
#include <optional>
#include <vector>

#include "layers/LayerManager.h"
#include "layers/PaletteList.h"

namespace lumaro {

enum class LayerColumn { None, Visibility, Link, Name };

struct LayerHit {
  int position = 0;  // 1 = the bottom layer; 0 = no row
  LayerColumn column = LayerColumn::None;
};

class LayerListGeometry : public PaletteListGeometry {
 public:
  static constexpr int kHeight = 150;
  static constexpr int kVisibilityRight = 40;
  static constexpr int kLinkRight = 60;
  static constexpr int kNameRight = 180;
  // The scroll bar's page (its thumb size); page steps move 50 pixels.
  static constexpr int kScrollPage = 100;

  // offset is clamped to 0..MaxOffset(), which is how far the rows reach
  // above the list (M): 25 n - 150 with more than six layers, else 0.
  LayerListGeometry(int layerCount, int offset);

  int LayerCount() const { return count_; }
  // The top of the row of the layer at position (1 = bottom), in list pixels.
  int RowTop(int position) const;
  LayerHit HitTest(int x, int y) const;

 private:
  int count_;
};

// What one row of the list shows.
struct LayerRow {
  int position = 0;
  int top = 0;
  bool visible = true;
  // A member of the current layer's link group (the chain mark).
  bool linked = false;
  bool current = false;
  LayerType type = LayerType::Empty;
};

// The rows of every layer, bottom first.
std::vector<LayerRow> LayerRows(const LayerManager& layers, const LayerListGeometry& geometry);
// The text of the visibility box.
QString VisibilityText(bool visible);

// A left click on a row: the visibility column shows or hides the layer, the
// link column links it to the current layer or unlinks it, the name column
// makes it current. False when the click hit no row. The caller runs it with
// the renderer paused.
bool ClickLayerList(LayerManager& layers, const LayerHit& hit);

// The opacity box: a typed text counts when it begins with a whole number in
// 0..100, read as far as its digits go (spaces and a sign before it allowed,
// so "50%" is 50); a text that gives 0 counts only when it begins with "0".
std::optional<int> ParseOpacityText(const QString& text);
// "%d%%".
QString OpacityText(int value);
// Up, Down and the wheel: one step within 0..100.
int StepOpacity(int value, bool up);
// Enter, leaving the box or the end of a slider drag: the current layer takes
// the value for good (SetLayerOpacity with final, one history step). When no
// change was previewed and the layer has the value already, nothing is
// recorded (focus passing through the box leaves the history alone). True
// when a step was recorded.
bool FinishOpacity(LayerManager& layers, int value);

}  // namespace lumaro
