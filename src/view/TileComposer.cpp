#include "view/TileComposer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pixel/LookupTables.h"
#include "layers/LayerManager.h"
#include "store/StoreView.h"
#include "view/RecomposeRow.h"

namespace lumaro {
namespace {

// How many rows ahead of the one being composed the layer rows are asked
// for: rows asked for only one row ahead still arrive late.
constexpr int kRowsAhead = 2;

void FillGrey(uint8_t* pixel, int count) {
  for (int i = 0; i < count; ++i, pixel += 4) pixel[0] = pixel[1] = pixel[2] = kOutsideGrey;
}

}  // namespace

RenderSnapshot::RenderSnapshot(FileDynamicStore& store, const std::vector<LayerPtr>& layers, int current,
                               int canvasWidth, int canvasHeight, int document)
    : store_(store), width_(canvasWidth), height_(canvasHeight), document_(document) {
  for (int index = int(layers.size()) - 1; index >= 0; --index) {
    const Layer* layer = layers[size_t(index)].get();
    // A shown empty current layer has no rows but keeps its place, so that a
    // preview (a stroke beginning on it) shows there.
    if (index == current && layer && layer->type == LayerType::Empty && layer->visible == 1) {
      LayerRowSource place;
      place.x = layer->x;
      place.y = layer->y;
      place.opacity = uint32_t(layer->GetOpacity());
      this->current = place;
      continue;
    }
    if (!LayerRowSource::Composited(layer)) continue;
    const std::optional<LayerRowSource> rows = LayerRowSource::Of(store, *layer);
    if (!rows) continue;
    if (index == current) {
      this->current = rows;
      continue;
    }
    if (index > current) ++aboveCount;
  }
  if (this->current) storedSource_ = std::make_shared<StoredLayerSource>(store, *this->current);
  currentSource_ = storedSource_;
  composer = std::make_unique<StackComposer>(store, layers);
  const auto at = [&](int index) { return layers.begin() + std::clamp<int64_t>(index, 0, int64_t(layers.size())); };
  aboveComposer = std::make_unique<StackComposer>(store, std::vector<LayerPtr>(at(current + 1), layers.end()));
  belowComposer = std::make_unique<StackComposer>(store, std::vector<LayerPtr>(layers.begin(), at(current)));
  belowWithCurrentComposer =
      std::make_unique<StackComposer>(store, std::vector<LayerPtr>(layers.begin(), at(current + 1)));
}

void RenderSnapshot::SetCurrentSource(std::shared_ptr<CurrentLayerSource> source) {
  currentSource_ = source ? std::move(source) : storedSource_;
}

std::shared_ptr<RenderSnapshot> RenderSnapshot::Of(LayerManager& layers, int canvasWidth, int canvasHeight,
                                                   int document) {
  return std::make_shared<RenderSnapshot>(layers.Store(), layers.Layers(), layers.GetCurrentIndex(), canvasWidth,
                                          canvasHeight, document);
}

TileGeometry GeometryOf(int tx, int ty, float zoom, TileCache& cache) {
  TileGeometry geometry;
  if (zoom < 1.0f) {
    geometry.firstColumn = int(std::floor(float(tx) * kTileSize / zoom));
    geometry.firstRow = int(std::floor(float(ty) * kTileSize / zoom));
    geometry.offsets = cache.Sampling(zoom);
  } else {
    geometry.firstColumn = tx * kTileSize;
    geometry.firstRow = ty * kTileSize;
    for (int i = 0; i < kTileSize; ++i) geometry.offsets[i] = i;
  }
  return geometry;
}

namespace {

// Display columns [0, inside) show canvas columns; the rest is outside.
int InsideColumns(const RenderSnapshot& snapshot, const TileGeometry& geometry) {
  int inside = 0;
  while (inside < kTileSize && geometry.firstColumn >= 0 &&
         int64_t(geometry.firstColumn) + geometry.offsets[inside] < snapshot.CanvasWidth())
    ++inside;
  return inside;
}

bool RowInside(const RenderSnapshot& snapshot, int64_t row) {
  return row >= 0 && row < snapshot.CanvasHeight();
}

// The canvas row that display row j + kRowsAhead of a tile shows; -1 when
// there is none or it lies outside the canvas.
int RowAhead(const RenderSnapshot& snapshot, const TileGeometry& geometry, int j) {
  if (j + kRowsAhead >= kTileSize) return -1;
  const int64_t row = int64_t(geometry.firstRow) + geometry.offsets[j + kRowsAhead];
  return RowInside(snapshot, row) ? int(row) : -1;
}

// The columns a tile shows, for a composer.
void ShowColumns(StackComposer& composer, const TileGeometry& geometry, int inside) {
  std::vector<int> columns(static_cast<size_t>(inside));
  for (int i = 0; i < inside; ++i) columns[size_t(i)] = geometry.firstColumn + geometry.offsets[i];
  composer.SetColumnMap(std::move(columns));
}

}  // namespace

void ComposeTile(RenderSnapshot& snapshot, const TileGeometry& geometry, Tile& tile) {
  const int inside = InsideColumns(snapshot, geometry);
  if (inside > 0) ShowColumns(*snapshot.composer, geometry, inside);
  for (int j = 0; j < kTileSize; ++j) {
    uint8_t* out = tile.output.data() + j * kTileSize * 4;
    const int64_t row = int64_t(geometry.firstRow) + geometry.offsets[j];
    if (!RowInside(snapshot, row) || inside == 0) {
      FillGrey(out, kTileSize);
      continue;
    }
    // The layer rows a little further down arrive while this one is composed.
    if (const int ahead = RowAhead(snapshot, geometry, j); ahead >= 0) snapshot.composer->PrefetchRow(ahead);
    snapshot.composer->ComposeRow(int(row));
    snapshot.composer->WriteOnWhite(out, 4);
    FillGrey(out + inside * 4, kTileSize - inside);
  }
}

// The above buffer holds the layers above the current one without background
// (B, G, R accumulated and the transparency T left); the below buffer the
// layers below on white with 100 in the fourth byte. Below a pixel that the
// layers above cover completely the below buffer is never read.
void BuildSplit(RenderSnapshot& snapshot, const TileGeometry& geometry, Tile& tile, bool currentBelow) {
  const int inside = InsideColumns(snapshot, geometry);
  StackComposer& above = *snapshot.aboveComposer;
  StackComposer& below = currentBelow ? *snapshot.belowWithCurrentComposer : *snapshot.belowComposer;
  if (inside > 0) {
    ShowColumns(above, geometry, inside);
    ShowColumns(below, geometry, inside);
  }
  for (int j = 0; j < kTileSize; ++j) {
    uint8_t* aboveRow = tile.above.data() + j * kTileSize * 4;
    uint8_t* belowRow = tile.below.data() + j * kTileSize * 4;
    const int64_t row = int64_t(geometry.firstRow) + geometry.offsets[j];
    const int rowInside = RowInside(snapshot, row) ? inside : 0;
    if (rowInside > 0) {
      if (const int ahead = RowAhead(snapshot, geometry, j); ahead >= 0) {
        above.PrefetchRow(ahead);
        below.PrefetchRow(ahead);
      }
      above.ComposeRow(int(row));
      above.WriteState(aboveRow);
      below.ComposeRow(int(row));
      below.WriteOnWhite(belowRow, 4);
      for (int i = 0; i < rowInside; ++i) {
        // Whole pixels at a time, so that the loop is vectorised.
        uint32_t pixel;
        std::memcpy(&pixel, belowRow + 4 * i, 4);
        pixel = (pixel & 0x00FFFFFFu) | 100u << 24;
        std::memcpy(belowRow + 4 * i, &pixel, 4);
      }
    }
    for (int i = rowInside; i < kTileSize; ++i) {
      aboveRow[4 * i] = aboveRow[4 * i + 1] = aboveRow[4 * i + 2] = kOutsideGrey;
      aboveRow[4 * i + 3] = 0;
      belowRow[4 * i] = belowRow[4 * i + 1] = belowRow[4 * i + 2] = kOutsideGrey;
      belowRow[4 * i + 3] = 100;
    }
  }
}

void RecomposeTile(RenderSnapshot& snapshot, const TileGeometry& geometry, Tile& tile) {
  const int inside = InsideColumns(snapshot, geometry);
  const bool layersAbove = snapshot.aboveCount > 0;
  CurrentLayerSource* source = snapshot.current ? snapshot.CurrentSource() : nullptr;
  const int opacity = source ? int(std::min<uint32_t>(snapshot.current->opacity, 100)) : 0;
  std::array<int, kTileSize> columns{};
  for (int i = 0; i < inside; ++i) columns[size_t(i)] = geometry.firstColumn + geometry.offsets[i];
  // The current layer's pixels of a row (all 0 without a source).
  std::array<uint8_t, kTileSize * 4> current{};
  for (int j = 0; j < kTileSize; ++j) {
    uint8_t* out = tile.output.data() + j * kTileSize * 4;
    const uint8_t* above = tile.above.data() + j * kTileSize * 4;
    const uint8_t* below = tile.below.data() + j * kTileSize * 4;
    const int64_t row = int64_t(geometry.firstRow) + geometry.offsets[j];
    const int rowInside = RowInside(snapshot, row) ? inside : 0;
    if (rowInside > 0 && source) {
      source->ReadRow(int(row), columns.data(), rowInside, current.data());
      // The pixels a little further down arrive while this row is composed.
      if (const int ahead = RowAhead(snapshot, geometry, j); ahead >= 0)
        source->PrefetchRow(ahead, columns.data(), rowInside);
    }
    RecomposeRow({current.data(), below, layersAbove ? above : nullptr, opacity}, out, rowInside);
    FillGrey(out + rowInside * 4, kTileSize - rowInside);
  }
}

}  // namespace lumaro
