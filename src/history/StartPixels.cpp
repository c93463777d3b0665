/*
 * Keeps the earliest known pixels of painted layers and swaps them with the shown ones on request.
 * Keep takes the old pixels from a patch, asks Room for a buffer large enough, and fills only
 * places that hold nothing yet. Exchange then trades the held pixels with the layer's, so calling
 * it again trades them back. Kept buffers use the layer's own coordinates, so moving the layer
 * does not disturb them.
 */
#include "history/StartPixels.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "layers/PatchSwap.h"
#include "layers/LayerRowSource.h"
#include "store/StoreView.h"

namespace lumaro {
namespace {

// The helpers here work on four bytes per pixel, so other layers are neither kept nor exchanged.
bool PaintedInPlace(const Layer& layer) { return layer.type == LayerType::Pixel && layer.bitCount == 32; }

// The rows of a layer in its own frame: column 0 and row 0 are its first
// buffer column and its top row, wherever it lies on the canvas.
std::optional<LayerRowSource> OwnFrame(FileDynamicStore& store, const Layer& layer) {
  std::optional<LayerRowSource> rows = LayerRowSource::Of(store, layer);
  // Only the row source's origin is reset; the layer keeps its canvas position.
  if (rows) rows->x = rows->y = 0;
  return rows;
}

void MarkNotHeld(uint8_t* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    std::memset(pixels + 4 * i, 0, 3);
    pixels[4 * i + 3] = kNotHeld;
  }
}

// The held pixels of from that to does not hold yet go to to.
void KeepFirst(const uint8_t* from, uint8_t* to, size_t count) {
  // A place already held is not overwritten, so when two strokes cross the same pixel, the value
  // from before the first one stays.
  for (size_t i = 0; i < count; ++i)
    if (from[4 * i + 3] != kNotHeld && to[4 * i + 3] == kNotHeld) std::memcpy(to + 4 * i, from + 4 * i, 4);
}

}  // namespace

// Returns a buffer covering at least the given rectangle, or null on failure. The old buffer is
// replaced only after the larger one is complete, so a failure loses nothing already kept. The
// returned pointer is valid until a later call replaces that buffer.
Layer* StartPixels::Room(FileDynamicStore& store, const LayerPtr& layer, int left, int top, int right, int bottom) {
  auto entry = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.layer == layer; });
  const Layer* old = entry != kept_.end() ? entry->pixels.get() : nullptr;
  if (old) {
    if (left >= old->x && top >= old->y && right <= old->x + old->width && bottom <= old->y + old->height)
      return entry->pixels.get();
    // The new buffer spans both rectangles: columns 10 to 50 held and 40 to 80 wanted give 10 to
    // 80.
    left = std::min(left, old->x);
    top = std::min(top, old->y);
    right = std::max(right, old->x + old->width);
    bottom = std::max(bottom, old->y + old->height);
  }
  auto grown = std::make_shared<Layer>();
  if (grown->AllocateLayer(store, right - left, bottom - top, LayerType::Pixel, 0, 32) != 1) return nullptr;
  grown->SetPosition(left, top);
  const std::optional<LayerRowSource> to = LayerRowSource::Of(store, *grown);
  const std::optional<LayerRowSource> from = old ? LayerRowSource::Of(store, *old) : std::nullopt;
  if (!to || (old && !from)) return nullptr;
  for (int y = top; y < bottom; ++y) {
    StoreView row = to->MapColumns(store, y, left, right);
    if (!row) return nullptr;
    // The whole row is marked first and the old pixels are copied over it; the other order would
    // wipe them.
    MarkNotHeld(row.data(), size_t(right - left));
    if (from && y >= old->y && y < old->y + old->height) {
      StoreView kept = from->MapColumns(store, y, old->x, int64_t(old->x) + old->width);
      if (!kept) return nullptr;
      std::memcpy(row.data() + 4 * (old->x - left), kept.data(), kept.size());
    }
  }
  if (entry != kept_.end()) {
    entry->pixels = std::move(grown);
    return entry->pixels.get();
  }
  kept_.push_back(Kept{layer, std::move(grown)});
  return kept_.back().pixels.get();
}

// True also means that there was nothing to keep; false means a buffer or row could not be had,
// though rows stored before that stay.
bool StartPixels::Keep(FileDynamicStore& store, const LayerPtr& layer, const Layer& patch) {
  if (!layer || !PaintedInPlace(*layer) || patch.bitCount != 32) return true;
  // The patch's rectangle in the layer's frame, clipped to the layer.
  const int64_t left = std::max<int64_t>(int64_t(patch.x) - layer->x, 0);
  const int64_t top = std::max<int64_t>(int64_t(patch.y) - layer->y, 0);
  const int64_t right = std::min<int64_t>(int64_t(patch.x) + patch.width - layer->x, layer->width);
  const int64_t bottom = std::min<int64_t>(int64_t(patch.y) + patch.height - layer->y, layer->height);
  // For a layer at x 100, a patch at x 90 that is 30 wide gives columns 0 to 20. A patch wholly
  // outside gives an empty range.
  if (left >= right || top >= bottom) return true;
  Layer* kept = Room(store, layer, int(left), int(top), int(right), int(bottom));
  if (!kept) return false;
  const std::optional<LayerRowSource> patchRows = LayerRowSource::Of(store, patch);
  const std::optional<LayerRowSource> keptRows = LayerRowSource::Of(store, *kept);
  if (!patchRows || !keptRows) return false;
  for (int64_t y = top; y < bottom; ++y) {
    // The patch is read in canvas coordinates and the kept buffer in the layer's own: for a layer
    // at y 50, row 3 comes from canvas row 53.
    const int canvasY = int(y + layer->y);
    StoreView from = patchRows->MapColumns(store, canvasY, left + layer->x, right + layer->x);
    StoreView to = keptRows->MapColumns(store, int(y), left, right);
    if (!from || !to) return false;
    KeepFirst(from.data(), to.data(), size_t(right - left));
  }
  return true;
}

void StartPixels::Exchange(FileDynamicStore& store) {
  for (const Kept& k : kept_) {
    if (!PaintedInPlace(*k.layer)) continue;
    const std::optional<LayerRowSource> layerRows = OwnFrame(store, *k.layer);
    const std::optional<LayerRowSource> keptRows = LayerRowSource::Of(store, *k.pixels);
    if (!layerRows || !keptRows) continue;
    const Layer& kept = *k.pixels;
    // Keep clips at 0, so only the right and bottom edges need checking against the layer's
    // present size.
    const int64_t right = std::min<int64_t>(int64_t(kept.x) + kept.width, k.layer->width);
    const int64_t bottom = std::min<int64_t>(int64_t(kept.y) + kept.height, k.layer->height);
    for (int64_t y = kept.y; y < bottom; ++y) {
      StoreView keptRow = keptRows->MapColumns(store, int(y), kept.x, right);
      StoreView layerRow = layerRows->MapColumns(store, int(y), kept.x, right);
      if (!keptRow || !layerRow) continue;
      SwapHeldPixels(keptRow.data(), layerRow.data(), size_t(right - kept.x));
    }
  }
}

}  // namespace lumaro
