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
  const auto at = [&](int index) { return layers.begin() + std::clamp<int64_t>(index, 0, int64_t(layers.size())); };
  Composers& first = composers_[0];
  first.all = std::make_unique<StackComposer>(store, layers);
  first.above = std::make_unique<StackComposer>(store, std::vector<LayerPtr>(at(current + 1), layers.end()));
  first.below = std::make_unique<StackComposer>(store, std::vector<LayerPtr>(layers.begin(), at(current)));
  first.belowWithCurrent =
      std::make_unique<StackComposer>(store, std::vector<LayerPtr>(layers.begin(), at(current + 1)));
  for (size_t worker = 1; worker < composers_.size(); ++worker) {
    Composers& set = composers_[worker];
    set.all = first.all->SameLayers();
    set.above = first.above->SameLayers();
    set.below = first.below->SameLayers();
    set.belowWithCurrent = first.belowWithCurrent->SameLayers();
  }
}

RenderSnapshot::Composers& RenderSnapshot::ForWorker(int worker) {
  return composers_[size_t(std::clamp(worker, 0, int(composers_.size()) - 1))];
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

// The canvas columns that the tiles of a run show side by side, and how many
// of each tile's display columns show the canvas (the others are outside).
struct RunColumns {
  std::vector<int> inside;
  std::vector<int> columns;
};

// False when the columns of the tiles, put side by side, would not keep
// increasing (the tiles are then rendered one by one).
bool ColumnsOf(const RenderSnapshot& snapshot, const TileRun& run, RunColumns& out) {
  out.inside.resize(size_t(run.count));
  out.columns.clear();
  out.columns.reserve(size_t(run.count) * kTileSize);
  for (int k = 0; k < run.count; ++k) {
    const TileGeometry& geometry = run.geometries[k];
    const int inside = InsideColumns(snapshot, geometry);
    out.inside[size_t(k)] = inside;
    for (int i = 0; i < inside; ++i) {
      const int column = geometry.firstColumn + geometry.offsets[i];
      if (!out.columns.empty() && column < out.columns.back()) return false;
      out.columns.push_back(column);
    }
  }
  return true;
}

void FillSplitOutside(uint8_t* aboveRow, uint8_t* belowRow, int from) {
  for (int i = from; i < kTileSize; ++i) {
    aboveRow[4 * i] = aboveRow[4 * i + 1] = aboveRow[4 * i + 2] = kOutsideGrey;
    aboveRow[4 * i + 3] = 0;
    belowRow[4 * i] = belowRow[4 * i + 1] = belowRow[4 * i + 2] = kOutsideGrey;
    belowRow[4 * i + 3] = 100;
  }
}

}  // namespace

void ComposeTile(RenderSnapshot& snapshot, const TileGeometry& geometry, Tile& tile) {
  Tile* tiles[1] = {&tile};
  RenderTileRun(snapshot, TileRun{&geometry, tiles, 1}, kOutputPart, 0, nullptr);
}

// The above buffer holds the layers above the current one without background
// (B, G, R accumulated and the transparency T left); the below buffer the
// layers below on white with 100 in the fourth byte. Below a pixel that the
// layers above cover completely the below buffer is never read.
void BuildSplit(RenderSnapshot& snapshot, const TileGeometry& geometry, Tile& tile, bool currentBelow) {
  Tile* tiles[1] = {&tile};
  RenderTileRun(snapshot, TileRun{&geometry, tiles, 1}, kSplitPart | (currentBelow ? kCurrentBelow : 0), 0, nullptr);
}

bool RenderTileRun(RenderSnapshot& snapshot, const TileRun& run, int parts, int worker,
                   const ConcurrencyGate* gate) {
  if (run.count <= 0) return true;
  RunColumns layout;
  if (!ColumnsOf(snapshot, run, layout)) {
    for (int k = 0; k < run.count; ++k)
      if (!RenderTileRun(snapshot, TileRun{run.geometries + k, run.tiles + k, 1}, parts, worker, gate)) return false;
    return true;
  }
  const bool output = (parts & kOutputPart) != 0;
  const bool split = (parts & kSplitPart) != 0;
  RenderSnapshot::Composers& composers = snapshot.ForWorker(worker);
  StackComposer& all = *composers.all;
  StackComposer& above = *composers.above;
  StackComposer& below = (parts & kCurrentBelow) ? *composers.belowWithCurrent : *composers.below;
  const bool anyInside = !layout.columns.empty();
  if (anyInside) {
    if (output) all.SetColumnMap(layout.columns);
    if (split) {
      above.SetColumnMap(layout.columns);
      below.SetColumnMap(std::move(layout.columns));
    }
  }
  // Every tile of the run shows the same canvas rows.
  const TileGeometry& rows = run.geometries[0];
  for (int j = 0; j < kTileSize; ++j) {
    if (gate && gate->StopWanted()) return false;
    const int64_t row = int64_t(rows.firstRow) + rows.offsets[j];
    const bool rowInside = anyInside && RowInside(snapshot, row);
    if (rowInside) {
      // The layer rows a little further down arrive while this one is
      // composed (the full composite reads every layer the split ones do).
      if (const int ahead = RowAhead(snapshot, rows, j); ahead >= 0) {
        if (output) {
          all.PrefetchRow(ahead);
        } else {
          above.PrefetchRow(ahead);
          below.PrefetchRow(ahead);
        }
      }
      if (output) all.ComposeRow(int(row));
      if (split) {
        above.ComposeRow(int(row));
        below.ComposeRow(int(row));
      }
    }
    const size_t offset = size_t(j) * kTileSize * 4;
    int at = 0;
    for (int k = 0; k < run.count; ++k) {
      Tile& tile = *run.tiles[k];
      const int inside = rowInside ? layout.inside[size_t(k)] : 0;
      if (output) {
        uint8_t* out = tile.output.data() + offset;
        if (inside > 0) all.WriteOnWhite(out, at, inside, -1);
        FillGrey(out + inside * 4, kTileSize - inside);
      }
      if (split) {
        uint8_t* aboveRow = tile.above.data() + offset;
        uint8_t* belowRow = tile.below.data() + offset;
        if (inside > 0) {
          above.WriteState(aboveRow, at, inside);
          below.WriteOnWhite(belowRow, at, inside, 100);
        }
        FillSplitOutside(aboveRow, belowRow, inside);
      }
      at += inside;
    }
  }
  return true;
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
