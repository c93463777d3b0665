// The commands of the layer menu and the layers palette: new, duplicate,
// delete, move up and down, opacity, merge, rasterize, trim, align and
// distribute. Each records one history step or changes nothing.
#include <algorithm>
#include <cstring>

#include "layers/LayerManager.h"
#include "layers/steps/DeleteLayerStep.h"
#include "layers/steps/MoveStep.h"
#include "layers/steps/OpacityStep.h"
#include "layers/steps/RestackStep.h"
#include "pixel/CoordinateLimit.h"
#include "platform/MessagePrompt.h"

namespace lumaro {
namespace {

constexpr int64_t kMergeClipPixels = 20000000;

const QString kTooManyLayers = QStringLiteral("超过100个图层，不能创建新的图层!");

// Bits run from the most significant down: column 10 is byte 1, shifted right by 5. Callers keep
// the column within the row.
bool MaskBit(const StoreView& row, int column) { return (row.data()[column >> 3] >> (7 - (column & 7))) & 1; }

void StorePixel(uint8_t* p, uint32_t value) { std::memcpy(p, &value, 4); }

// The edge value of a rectangle that aligning or distributing compares
// (integer halves round toward zero).
int EdgeValue(const CanvasRect& r, int which) {
  switch (which) {
    case 1: return r.top;
    case 2: return r.top + (r.bottom - r.top) / 2;
    case 3: return r.bottom;
    case 4: return r.left;
    case 5: return r.left + (r.right - r.left) / 2;
    default: return r.right;
  }
}

bool IsVerticalEdge(int which) { return which <= 3; }

// Moves the layer's top-left corner to x, y worked out in 64 bits; a place
// beyond the coordinate limit stops at it, the whole layer within.
void PlaceWithinLimit(Layer& layer, int64_t x, int64_t y) {
  layer.SetPosition(ClampStart(x, layer.width), ClampStart(y, layer.height));
}

// The layer placed at x, y moved by offset down (vertical) or right.
void ShiftAlong(Layer& layer, int x, int y, int offset, bool vertical) {
  if (vertical)
    PlaceWithinLimit(layer, x, int64_t(y) + offset);
  else
    PlaceWithinLimit(layer, int64_t(x) + offset, y);
}

}  // namespace

int LayerManager::CurrentLinkCount() {
  EnsureLinks();
  const LayerPtr current = layers_.empty() ? nullptr : GetCurrentLayer();
  return current ? current->linkCount : 0;
}

int LayerManager::VisibleLayerCount() const {
  return int(std::count_if(layers_.begin(), layers_.end(), [](const LayerPtr& l) { return l->visible == 1; }));
}

LayerType LayerManager::CurrentType() {
  const LayerPtr current = layers_.empty() ? nullptr : GetCurrentLayer();
  return current ? current->type : LayerType::Empty;
}

bool LayerManager::NewLayer() {
  if (GetLayerCount() >= kMaxLayers) {
    ShowMessage(kTooManyLayers);
    return false;
  }
  LayerPtr layer = MakeLayer(0, 0, LayerType::Empty, 32, true);
  if (!layer) return false;
  InsertAboveCurrent(layer, InsertLayerStep::Kind::NewLayer);
  return true;
}

// The stack index counts from 0, while SelectLayerAt takes a position counted from 1. With the
// current layer at index 2, the new layer goes in at 3 and is selected as position 4; the step
// keeps 2, read before the selection changes.
void LayerManager::InsertAboveCurrent(const LayerPtr& layer, InsertLayerStep::Kind kind) {
  const int index = GetCurrentIndex();
  InsertLayer(index + 1, layer);
  SelectLayerAt(index + 2);
  RecordStep(std::make_unique<InsertLayerStep>(kind, layer, index));
}

bool LayerManager::DuplicateCurrentLayer() {
  if (GetLayerCount() >= kMaxLayers) {
    ShowMessage(kTooManyLayers);
    return false;
  }
  const LayerPtr current = layers_.empty() ? nullptr : GetCurrentLayer();
  if (!current) {
    ShowInternalError(1032);
    return false;
  }
  // A layer that cannot be made was refused by the scratch store, which has
  // said why (a full disk); only a failed copy is an internal error.
  LayerPtr copy = current->type == LayerType::Empty ? MakeLayer(0, 0, LayerType::Empty, 32, true)
                                                    : MakeLayer(current->width, current->height, current->type, 32, true);
  if (!copy) return false;
  if (current->type != LayerType::Empty && CopyLayerContent(*copy, *current) != 1) {
    ShowInternalError(current->type == LayerType::Text ? 1035 : current->type == LayerType::Curve ? 1034 : 1033);
    return false;
  }
  // A count carried over from the source would make the duplicate look like a member of a group
  // whose lists do not name its id.
  copy->linkCount = 0;
  InsertAboveCurrent(copy, InsertLayerStep::Kind::Duplicate);
  return true;
}

// The last remaining layer cannot be deleted. The index is taken before the removal: deleting
// index 2 of five selects index 2 again, now the layer from above, while deleting index 4 selects
// index 3.
bool LayerManager::DeleteCurrentLayer() {
  if (GetLayerCount() < 2) return false;
  const LayerPtr current = GetCurrentLayer();
  const int index = GetCurrentIndex();
  // Every group in the stack is dissolved, not just the deleted layer's, so no group goes on
  // counting the removed id as a member.
  ClearLinks();
  current->linkCount = 0;
  RemoveLayer(current->id);
  // The layer that was above it, or the new top layer.
  SelectLayerAt(std::min(index, GetLayerCount() - 1) + 1);
  RecordStep(std::make_unique<DeleteLayerStep>(current, index));
  return true;
}

// A move past either end is refused, not shortened, and the target is worked out in 64 bits so
// that a large step count cannot wrap. It is the index in the finished list: a layer at index 1
// moved up by 2 is taken out and inserted at 3.
bool LayerManager::MoveCurrentLayer(bool up, int steps) {
  const LayerPtr current = layers_.empty() ? nullptr : GetCurrentLayer();
  if (!current || steps < 1) return false;
  const int index = GetCurrentIndex();
  const int64_t target = int64_t(index) + (up ? steps : -steps);
  if (target < 0 || target >= GetLayerCount()) return false;
  RemoveLayer(current->id);
  InsertLayer(int(target), current);
  SelectLayerAt(int(target) + 1);
  RecordStep(std::make_unique<RestackStep>(current, int(target), up, steps));
  return true;
}

// One drag gives one history step. The first call saves the opacity from before the change, later
// calls just apply new values, and the final call records the saved value and clears
// opacityChanging. A single call with final set does all of this at once.
void LayerManager::SetLayerOpacity(int value, bool final) {
  const LayerPtr current = layers_.empty() ? nullptr : GetCurrentLayer();
  if (!current) return;
  if (!opacityChanging) {
    opacityChanging = true;
    opacityBefore = current->GetOpacity();
  }
  current->SetOpacity(value);
  if (!final) return;
  opacityChanging = false;
  RecordStep(std::make_unique<OpacityStep>(current, GetCurrentIndex(), opacityBefore));
}

// Gathers the sources in stack order, makes a result the size of their joint bounds, puts it in
// their place, records the step and then composes the pixels. No layer is removed when fewer than
// two sources are found or the result cannot be made.
bool LayerManager::MergeLayers(MergeMode mode) {
  EnsureLinks();
  const LayerPtr current = layers_.empty() ? nullptr : GetCurrentLayer();
  if (!current) return false;
  std::vector<MergeSource> sources;
  if (mode == MergeMode::Linked) {
    for (int i = 0; i < std::clamp(current->linkCount, 0, kMaxLinks); ++i) {
      const int id = current->links[i];
      const int index = IndexOfLayer(id);
      if (index < 0) {
        ShowInternalError(1019);
        return false;
      }
      if (id < 0 || id > 10000) {
        ShowInternalError(1020);
        return false;
      }
      sources.push_back({layers_[index], index});
    }
    // Sorted by list index; equal indices keep their order.
    std::stable_sort(sources.begin(), sources.end(),
                     [](const MergeSource& a, const MergeSource& b) { return a.index < b.index; });
  } else {
    for (int i = 0; i < GetLayerCount(); ++i)
      if (mode == MergeMode::All || layers_[i]->visible == 1) sources.push_back({layers_[i], i});
  }
  if (sources.size() < 2) return false;
  if (history_) history_->DiscardRedoBranch();

  CanvasRect united{0, 0, 0, 0};
  bool any = false;
  for (const MergeSource& source : sources) {
    const CanvasRect& b = source.layer->bounds;
    // Layers without area are left out: a box of 0, 0, 0, 0 would otherwise stretch the union to
    // the canvas origin. If no source has any area, the result is an Empty layer.
    if (b.right <= b.left || b.bottom <= b.top) continue;
    united = any ? CanvasRect{std::min(united.left, b.left), std::min(united.top, b.top),
                              std::max(united.right, b.right), std::max(united.bottom, b.bottom)}
                 : b;
    any = true;
  }
  // A union of 5000 x 5000 is 25000000 pixels, above the limit, so it is cut to the canvas; 4000 x
  // 5000 is exactly at the limit and stays whole. If the cut leaves nothing, the result is an
  // Empty layer.
  if (any && int64_t(united.right - united.left) * int64_t(united.bottom - united.top) > kMergeClipPixels) {
    united = {std::max(united.left, 0), std::max(united.top, 0), std::min(united.right, host_.CanvasWidth()),
              std::min(united.bottom, host_.CanvasHeight())};
    any = united.right > united.left && united.bottom > united.top;
  }
  LayerPtr result = any ? MakeLayer(united.right - united.left, united.bottom - united.top, LayerType::Pixel, 32, true)
                        : MakeLayer(0, 0, LayerType::Empty, 32, true);
  if (!result) return false;
  if (any) result->SetPosition(united.left, united.top);
  result->SetOpacity(100);
  result->SetVisible(1);

  // Members below the current layer are not counted because they are about to leave the list. With
  // the current layer at index 4 and members at 1, 2 and 4, the layers from 0 and 3 stay below, so
  // the result goes to index 2. This has to be counted before the removals.
  int below = 0;
  const int currentIndex = GetCurrentIndex();
  for (int i = 0; i < currentIndex; ++i) {
    const bool member = std::any_of(sources.begin(), sources.end(),
                                    [&](const MergeSource& s) { return s.layer == layers_[i]; });
    if (!member) ++below;
  }
  // Removal goes by id, because the saved indices no longer fit once the first member is out. The
  // pointers collected here keep the layers at hand for ComposeMerge, and sources keeps the old
  // indices for the step.
  std::vector<LayerPtr> members;
  for (const MergeSource& source : sources) {
    members.push_back(source.layer);
    RemoveLayer(source.layer->id);
  }
  InsertLayer(below, result);
  SelectLayerAt(below + 1);
  RecordStep(std::make_unique<MergeStep>(result, below, sources));
  if (result->type == LayerType::Pixel) ComposeMerge(members, *result);
  host_.RefreshThumbnail();
  return true;
}

// Renders the text or curve as a one-bit mask, finds the box it covers and paints the layer's
// colour into a new pixel layer where the mask is set. The opacity is raised to 100 for this and
// put back with a second render, whether or not the edit can begin.
bool LayerManager::RasterizeLayer() {
  const LayerPtr current = layers_.empty() ? nullptr : GetCurrentLayer();
  if (!current || (current->type != LayerType::Text && current->type != LayerType::Curve)) return false;
  const auto render = [this, &current] {
    if (current->type == LayerType::Text)
      Renderer().RenderText(*current);
    else
      Renderer().RenderCurve(*current);
  };
  const int opacity = current->GetOpacity();
  current->SetOpacity(100);
  render();

  // The covered box of the mask, grown by one pixel and kept on the canvas.
  int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  for (int r = 0; r < current->height; ++r) {
    const int canvasY = current->y + r;
    const StoreView row = current->MapCanvasRow(canvasY);
    if (!row) continue;
    for (int c = 0; c < current->width; ++c) {
      if (!MaskBit(row, c)) continue;
      left = std::min(left, current->x + c);
      right = std::max(right, current->x + c + 1);
      top = std::min(top, canvasY);
      bottom = std::max(bottom, canvasY + 1);
    }
  }
  // With no bit set, left is still INT32_MAX and right INT32_MIN. The box becomes 0, 0, 0, 0, and
  // growing it makes it 0, 0, 1, 1 on a canvas that has pixels, so the new layer is a single clear
  // pixel.
  if (left > right) left = top = 0, right = bottom = 0;
  left = std::max(left - 1, 0);
  top = std::max(top - 1, 0);
  right = std::min(right + 1, host_.CanvasWidth());
  bottom = std::min(bottom + 1, host_.CanvasHeight());

  const LayerPtr work = BeginEditRect(left, top, right, bottom, LayerType::Pixel);
  if (!work) {
    current->SetOpacity(opacity);
    render();
    return false;
  }
  const uint32_t colour = current->color;
  // The lowest and third bytes of the colour change places and the top byte becomes 100:
  // 0x00123456 gives 0x64563412.
  const uint32_t covered = (100u << 24) | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
  for (int y = top; y < bottom; ++y) {
    StoreView out = work->MapCanvasRow(y);
    if (!out) continue;
    const StoreView mask = current->MapCanvasRow(y);
    for (int x = left; x < right; ++x) {
      // The grown box can reach past the mask: for a layer at x 50 covered from its first column,
      // left is 49 and column is -1. Such pixels, and rows without a mask, are written as 0.
      const int column = x - current->x;
      const bool on = mask && column >= 0 && column < current->width && MaskBit(mask, column);
      StorePixel(out.data() + 4 * size_t(x - left), on ? covered : 0);
    }
  }
  current->SetOpacity(opacity);
  render();
  work->SetOpacity(opacity);
  EndEdit(1, QStringLiteral("栅格化图层"));
  return true;
}

bool LayerManager::TrimTransparentEdges() {
  const LayerPtr current = layers_.empty() ? nullptr : GetCurrentLayer();
  const QString nothingToTrim = QStringLiteral("该功能可清除图层四周透明的边界。\n当前图层没有透明边界，不需要清理！");
  if (!current || current->type != LayerType::Pixel) {
    ShowMessage(nothingToTrim);
    return false;
  }
  // Buffer columns and rows (rows counted from the top) holding coverage.
  int first = INT32_MAX, last = -1, topRow = INT32_MAX, bottomRow = -1;
  for (int r = 0; r < current->height; ++r) {
    const StoreView row = current->MapCanvasRow(current->y + r);
    if (!row) continue;
    for (int c = 0; c < current->width; ++c) {
      if (row.data()[4 * size_t(c) + 3] == 0) continue;
      first = std::min(first, c);
      last = std::max(last, c);
      topRow = std::min(topRow, r);
      bottomRow = std::max(bottomRow, r);
    }
  }
  const bool empty = last < 0;
  if (!empty && first == 0 && last == current->width - 1 && topRow == 0 && bottomRow == current->height - 1) {
    ShowMessage(nothingToTrim);
    return false;
  }
  if (empty) {
    if (!BeginEditRect(0, 0, 0, 0, LayerType::Empty)) return false;
    EndEdit(1, QStringLiteral("清除透明边界"));
    return true;
  }
  const int left = current->x + first;
  const int top = current->y + topRow;
  const LayerPtr old = current;
  // Right and bottom are exclusive, hence the + 1: for a layer at x 10 covered in columns 3 to 7,
  // the new box runs from 13 to 18, which is 5 pixels wide.
  const LayerPtr work = BeginEditRect(left, top, current->x + last + 1, current->y + bottomRow + 1, LayerType::Pixel);
  if (!work) return false;
  for (int y = top; y < work->y + work->height; ++y) {
    StoreView out = work->MapCanvasRow(y);
    const StoreView in = old->MapCanvasRow(y);
    // The copy skips the uncovered columns at 4 bytes per pixel, so with first at 3 it starts 12
    // bytes into the old row. Both rows are looked up by canvas y, which lines them up despite the
    // different heights.
    if (out && in) std::memcpy(out.data(), in.data() + 4 * size_t(first), 4 * size_t(work->width));
  }
  EndEdit(1, QStringLiteral("清除透明边界"));
  return true;
}

// Moves a pixel or text layer that is in no group. A pixel layer changes its position; a text
// layer changes textX and textY and must be rendered again. The old coordinates are saved first
// because the step needs them after the layer has moved.
bool LayerManager::NudgeCurrentLayer(int dx, int dy) {
  EnsureLinks();
  const LayerPtr current = layers_.empty() ? nullptr : GetCurrentLayer();
  if (!current || current->linkCount > 0) return false;
  const int index = GetCurrentIndex();
  if (current->type == LayerType::Pixel) {
    const int oldX = current->x;
    const int oldY = current->y;
    PlaceWithinLimit(*current, int64_t(current->x) + dx, int64_t(current->y) + dy);
    RecordStep(std::make_unique<MoveStep>(current, index, oldX, oldY, QStringLiteral("移动图层")));
  } else if (current->type == LayerType::Text) {
    const int oldX = current->textX;
    const int oldY = current->textY;
    current->textX = ClampCoordinate(int64_t(current->textX) + dx);
    current->textY = ClampCoordinate(int64_t(current->textY) + dy);
    Renderer().RenderText(*current);
    RecordStep(std::make_unique<MoveStep>(current, index, oldX, oldY, QStringLiteral("移动文字")));
  } else {
    return false;
  }
  return true;
}

namespace {

// One move entry per member of the current layer's group.
std::vector<MoveEntry> GroupEntries(LayerManager& manager, const Layer& current, bool& hasTextOrCurve) {
  // The entries are filled before anything moves, so they hold the old positions that the step
  // needs. Curve and Empty members are listed too, without a position being read, and ids without
  // a layer are skipped.
  std::vector<MoveEntry> entries;
  hasTextOrCurve = false;
  for (int i = 0; i < std::clamp(current.linkCount, 0, kMaxLinks); ++i) {
    const LayerPtr member = manager.FindLayer(current.links[i]);
    if (!member) continue;
    MoveEntry entry;
    entry.id = member->id;
    entry.layer = member;
    if (member->type == LayerType::Pixel) {
      entry.x = member->x;
      entry.y = member->y;
    } else if (member->type == LayerType::Text) {
      entry.x = member->textX;
      entry.y = member->textY;
    }
    if (member->type == LayerType::Text || member->type == LayerType::Curve) hasTextOrCurve = true;
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace

// Called once the layers have moved; the entries still carry their earlier positions.
void LayerManager::RecordLinkedMove(const LayerPtr& current, std::vector<MoveEntry> entries, const QString& name,
                                    const QString& warning) {
  RecordStep(std::make_unique<MoveLinkedStep>(current, GetCurrentIndex(), name, std::move(entries)));
  host_.RefreshThumbnail();
  if (!warning.isEmpty()) ShowMessage(warning);
}

// Moves the linked pixel layers so that their chosen edge meets the same edge of the current
// layer, which must be a pixel layer itself. Other members stay put, and text or curves among them
// bring up a warning after the step is recorded.
bool LayerManager::AlignLinked(int edge) {
  EnsureLinks();
  const LayerPtr current = layers_.empty() ? nullptr : GetCurrentLayer();
  if (!current || current->linkCount <= 1 || edge < kAlignTop || edge > kAlignRight) return false;
  if (current->type != LayerType::Pixel) {
    ShowMessage(QStringLiteral("不能完成请求! 请选择像素图层做对齐的目标图层。"));
    return false;
  }
  bool hasTextOrCurve = false;
  std::vector<MoveEntry> entries = GroupEntries(*this, *current, hasTextOrCurve);
  const int which = edge - 6;  // 1 top .. 6 right
  // The current layer is in its own group and gets offset 0. Aligning bottoms to a reference of
  // 200, a layer from 50 to 90 shifts by 110 and ends up from 160 to 200.
  const int reference = EdgeValue(current->bounds, which);
  for (const MoveEntry& entry : entries) {
    Layer& layer = *entry.layer;
    if (layer.type != LayerType::Pixel) continue;
    // Its own edge value moves onto the reference.
    ShiftAlong(layer, entry.x, entry.y, reference - EdgeValue(layer.bounds, which), IsVerticalEdge(which));
  }
  RecordLinkedMove(current, std::move(entries), QStringLiteral("对齐图层"),
                   hasTextOrCurve ? QStringLiteral("当前版本只能对齐像素图层!") : QString());
  return true;
}

bool LayerManager::DistributeLinked(int edge) {
  EnsureLinks();
  const LayerPtr current = layers_.empty() ? nullptr : GetCurrentLayer();
  // The distribute codes go to EdgeValue as they are, while AlignLinked first takes 6 off. With
  // fewer than three members there is nothing between the two ends to space out.
  if (!current || current->linkCount <= 2 || edge < kDistributeTop || edge > kDistributeRight) return false;
  if (current->type != LayerType::Pixel) {
    ShowMessage(QStringLiteral("不能完成请求! 请选择像素图层做分布操作。"));
    return false;
  }
  bool hasTextOrCurve = false;
  std::vector<MoveEntry> entries = GroupEntries(*this, *current, hasTextOrCurve);
  struct Keyed {
    Layer* layer;
    int key;
  };
  std::vector<Keyed> pixels;
  for (const MoveEntry& entry : entries)
    if (entry.layer->type == LayerType::Pixel) pixels.push_back({entry.layer.get(), EdgeValue(entry.layer->bounds, edge)});
  if (pixels.size() < 3) {
    ShowMessage(QStringLiteral("不能完成请求! 链接的像素图层少于3个。"));
    return false;
  }
  std::stable_sort(pixels.begin(), pixels.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  const int smallest = pixels.front().key;
  // Integer division drops the remainder, so the last layer can move too. Keys 10, 50 and 111 give
  // step 50 and targets 10, 60 and 110: the first stays and the last moves back by 1. The size
  // check above keeps the divisor at 2 or more.
  const int step = (pixels.back().key - smallest) / int(pixels.size() - 1);
  for (size_t i = 0; i < pixels.size(); ++i) {
    Layer& layer = *pixels[i].layer;
    const int target = smallest + int(i) * step;
    ShiftAlong(layer, layer.x, layer.y, target - pixels[i].key, IsVerticalEdge(edge));
  }
  RecordLinkedMove(current, std::move(entries), QStringLiteral("分布图层"),
                   hasTextOrCurve ? QStringLiteral("当前版本只能分布像素图层!") : QString());
  return true;
}

}  // namespace lumaro
