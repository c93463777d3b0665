/*
 * Lays out the rows of the layers palette and turns clicks and opacity entries into calls on
 * LayerManager. RowTop and HitTest are two directions of one mapping between positions and list
 * pixels, so a change to one needs the same change in the other. LayerRows places its rows with
 * the first, and ClickLayerList acts on what the second returns.
 */
#include "layers/LayerPaletteRules.h"

#include <algorithm>

namespace lumaro {

LayerListGeometry::LayerListGeometry(int layerCount, int offset)
    : PaletteListGeometry(layerCount, kHeight, offset), count_(std::max(layerCount, 0)) {}

int LayerListGeometry::RowTop(int position) const {
  // With 8 layers MaxOffset is 50, so at offset 0 position 8 has its top at 50 - 200 + 150 = 0 and
  // position 1 at 175, below the visible list. With 2 layers the rows lie at 100 and 125, against
  // the bottom edge.
  return MaxOffset() - kPaletteRowHeight * position - Offset() + kHeight;
}

LayerHit LayerListGeometry::HitTest(int x, int y) const {
  // The position whose row holds y: ceil((M + 150 - y - offset) / 25).
  const int above = MaxOffset() + kHeight - y - Offset();
  if (above <= 0) return {};
  // Adding 24 before dividing rounds up. With 8 layers at offset 0, y = 24 gives 176 and position
  // 8, while y = 25 gives 175 and position 7.
  const int position = (above + kPaletteRowHeight - 1) / kPaletteRowHeight;
  if (position > count_) return {};
  const LayerColumn column = x < kVisibilityRight ? LayerColumn::Visibility
                             : x < kLinkRight     ? LayerColumn::Link
                                                  : LayerColumn::Name;
  return {position, column};
}

std::vector<LayerRow> LayerRows(const LayerManager& layers, const LayerListGeometry& geometry) {
  const int currentIndex = layers.GetCurrentIndex();
  const Layer* current = currentIndex >= 0 ? layers.Layers()[size_t(currentIndex)].get() : nullptr;
  std::vector<LayerRow> rows;
  for (int position = 1; position <= layers.GetLayerCount(); ++position) {
    const Layer& layer = *layers.Layers()[size_t(position - 1)];
    LayerRow row;
    row.position = position;
    row.top = geometry.RowTop(position);
    row.visible = layer.visible == 1;
    row.current = position - 1 == currentIndex;
    row.type = layer.type;
    if (current) {
      // Keeps the end of the search inside the links array whatever count the layer carries.
      const int count = std::clamp(layer.linkCount, 0, kMaxLinks);
      row.linked = std::any_of(layer.links.begin(), layer.links.begin() + count,
                               [current](uint16_t id) { return int(id) == current->id; });
    }
    rows.push_back(row);
  }
  return rows;
}

QString VisibilityText(bool visible) { return visible ? QStringLiteral("显示") : QStringLiteral("隐藏"); }

bool ClickLayerList(LayerManager& layers, const LayerHit& hit) {
  // SelectLayerAt and ToggleVisibleAt ignore a bad position without reporting it, so this check is
  // what makes the result false.
  if (hit.position < 1 || hit.position > layers.GetLayerCount()) return false;
  switch (hit.column) {
    case LayerColumn::Visibility: layers.ToggleVisibleAt(hit.position); return true;
    case LayerColumn::Link: layers.ToggleLink(hit.position); return true;
    case LayerColumn::Name: layers.SelectLayerAt(hit.position); return true;
    case LayerColumn::None: break;
  }
  return false;
}

std::optional<int> ParseOpacityText(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  int value = 0;
  // The cap at 1000 keeps a long run of digits from overflowing, and a capped value is still
  // refused as above 100.
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
    value = std::min(value * 10 + (text[i].unicode() - u'0'), 1000);
  if (negative) value = -value;
  // Tells a typed zero from a text without digits, such as "abc" or "-". It looks at the very
  // first character, so "0" passes while " 0" and "+0" do not.
  if (value == 0 && !text.startsWith(u'0')) return std::nullopt;
  if (value < 0 || value > 100) return std::nullopt;
  return value;
}

QString OpacityText(int value) { return QString::asprintf("%d%%", value); }

int StepOpacity(int value, bool up) { return std::clamp(value + (up ? 1 : -1), 0, 100); }

bool FinishOpacity(LayerManager& layers, int value) {
  const LayerPtr current = layers.GetLayerCount() > 0 ? layers.GetCurrentLayer() : nullptr;
  // While a change is being previewed the layer may hold the value already, so equality proves
  // nothing then and the final call must still be made.
  if (!current || (!layers.OpacityChanging() && current->GetOpacity() == value)) return false;
  layers.SetLayerOpacity(value, true);
  return true;
}

}  // namespace lumaro
