/*
 * Turns the layer stack into the pixels of one tile. A snapshot copies the placement of the
 * visible layers into records, topmost first, and keeps the current layer apart; GeometryOf says
 * which canvas pixels a tile shows. ComposeTile draws the whole stack, while BuildSplit reduces
 * the layers over and under the current one to two buffers, from which RecomposeTile redraws the
 * tile by reading the current layer alone. BuildSplit therefore has to run before RecomposeTile,
 * with the same geometry. Shares and alpha run from 0 to 100, not to 255.
 */
#include "document/display/TileComposer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/LookupTables.h"
#include "layers/LayerManager.h"
#include "store/StoreView.h"

namespace lumaro {
namespace {

// Fails for depths other than 1 and 32 bits, for empty layers and for blocks too short for their
// rows. The offset is absolute in the store, so a record holds only while the block stays in
// place.
RenderRecord RecordOf(FileDynamicStore& store, const Layer& layer, bool& ok) {
  RenderRecord record;
  ok = false;
  if (layer.bitCount != 1 && layer.bitCount != 32) return record;
  if (layer.width <= 0 || layer.height <= 0 || layer.Block() == 0) return record;
  record.x = layer.x;
  record.y = layer.y;
  record.width = layer.width;
  record.height = layer.height;
  record.bitCount = layer.bitCount;
  record.opacity = uint32_t(layer.GetOpacity());
  // The colour has red in its low byte: 0x0000FF gives r = 255.
  record.r = uint8_t(layer.color);
  record.g = uint8_t(layer.color >> 8);
  record.b = uint8_t(layer.color >> 16);
  record.stride = layer.Stride();
  const BlockRange range = store.GetBlockRange(layer.Block());
  if (range.size < layer.PixelOffset() + record.stride * uint64_t(record.height)) return record;
  record.rowsOffset = uint64_t(range.offset) + layer.PixelOffset();
  ok = true;
  return record;
}

bool Participates(const Layer* layer) {
  return layer && layer->type != LayerType::Empty && layer->visible == 1 && layer->Block() != 0;
}

void FillGrey(uint8_t* pixel, int count) {
  for (int i = 0; i < count; ++i, pixel += 4) pixel[0] = pixel[1] = pixel[2] = kOutsideGrey;
}

// One layer row mapped for a tile row.
struct MappedRow {
  StoreView view;
  const RenderRecord* record = nullptr;
};

StoreView MapRecordRow(FileDynamicStore& store, const RenderRecord& record, int canvasRow) {
  // Rows are stored bottom up: with y = 10 and height = 5, canvas row 10 is stored row 4, row 14
  // is row 0, and row 15 gives -1, an empty view.
  const int64_t row = int64_t(record.y) + record.height - 1 - canvasRow;
  if (row < 0 || row >= record.height) return StoreView();
  return StoreView(store, record.rowsOffset + record.stride * uint64_t(row), record.stride);
}

// (B, G, R, A) of a record's pixel at canvas column; A = 0 outside.
inline void PixelOf(const RenderRecord& record, const uint8_t* row, int64_t canvasColumn, uint32_t& b, uint32_t& g,
                    uint32_t& r, uint32_t& a) {
  const int64_t column = canvasColumn - record.x;
  if (!row || column < 0 || column >= record.width) {
    b = g = r = a = 0;
    return;
  }
  if (record.bitCount == 32) {
    const uint8_t* p = row + 4 * column;
    b = p[0];
    g = p[1];
    r = p[2];
    // Capped so that alpha times an opacity of up to 100 stays within 10000.
    a = std::min<uint32_t>(p[3], 100);
  } else if ((row[column >> 3] >> (7 - (column & 7))) & 1) {
    // The leftmost pixel is the highest bit: column 9 is bit 6 of byte 1.
    b = record.b;
    g = record.g;
    r = record.r;
    a = 100;
  } else {
    b = g = r = a = 0;
  }
}

}  // namespace

RenderSnapshot::RenderSnapshot(FileDynamicStore& store, const std::vector<LayerPtr>& layers, int current,
                               int canvasWidth, int canvasHeight, int document)
    : store_(store), width_(canvasWidth), height_(canvasHeight), document_(document) {
  // Walks from the top layer down. With four drawable layers and current = 1, records holds layers
  // 3, 2, 0 and aboveCount is 2. A hidden current layer leaves hasCurrent false, yet the split
  // still falls at its index.
  for (int index = int(layers.size()) - 1; index >= 0; --index) {
    const Layer* layer = layers[size_t(index)].get();
    if (!Participates(layer)) continue;
    bool ok = false;
    const RenderRecord record = RecordOf(store, *layer, ok);
    if (!ok) continue;
    if (index == current) {
      hasCurrent = true;
      this->current = record;
      continue;
    }
    if (index > current) ++aboveCount;
    records.push_back(record);
  }
  composer = std::make_unique<StackComposer>(store, layers);
}

std::shared_ptr<RenderSnapshot> RenderSnapshot::Of(LayerManager& layers, int canvasWidth, int canvasHeight,
                                                   int document) {
  return std::make_shared<RenderSnapshot>(layers.Store(), layers.Layers(), layers.GetCurrentIndex(), canvasWidth,
                                          canvasHeight, document);
}

TileGeometry GeometryOf(int tx, int ty, float zoom, TileCache& cache) {
  TileGeometry geometry;
  if (zoom < 1.0f) {
    // At zoom 0.5, tile 1 starts at canvas column 2 * kTileSize. From zoom 1 up, a tile holds
    // canvas pixels one to one, without enlargement.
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
  // Stops at the first column outside, so the offsets must not decrease.
  while (inside < kTileSize && geometry.firstColumn >= 0 &&
         int64_t(geometry.firstColumn) + geometry.offsets[inside] < snapshot.CanvasWidth())
    ++inside;
  return inside;
}

bool RowInside(const RenderSnapshot& snapshot, int64_t row) {
  return row >= 0 && row < snapshot.CanvasHeight();
}

}  // namespace

void ComposeTile(RenderSnapshot& snapshot, const TileGeometry& geometry, Tile& tile) {
  const int inside = InsideColumns(snapshot, geometry);
  if (inside > 0) {
    std::vector<int> columns(static_cast<size_t>(inside));
    for (int i = 0; i < inside; ++i) columns[size_t(i)] = geometry.firstColumn + geometry.offsets[i];
    // One map serves every row of the tile. With no column inside it is not set, and all rows turn
    // grey without the composer.
    snapshot.composer->SetColumnMap(std::move(columns));
  }
  for (int j = 0; j < kTileSize; ++j) {
    uint8_t* out = tile.output.data() + j * kTileSize * 4;
    const int64_t row = int64_t(geometry.firstRow) + geometry.offsets[j];
    if (!RowInside(snapshot, row) || inside == 0) {
      FillGrey(out, kTileSize);
      continue;
    }
    snapshot.composer->ComposeRow(int(row));
    snapshot.composer->WriteOnWhite(out, 4);
    FillGrey(out + inside * 4, kTileSize - inside);
  }
}

void BuildSplit(RenderSnapshot& snapshot, const TileGeometry& geometry, Tile& tile, bool currentBelow) {
  const PercentTable& percent = GetPercentTable();
  const PerTenThousandTable& perTenThousand = GetPerTenThousandTable();
  const int inside = InsideColumns(snapshot, geometry);
  // The walk: layers above the current one, then (with currentBelow) the
  // current one, then the layers below.
  std::vector<const RenderRecord*> walk;
  int aboveCount = snapshot.aboveCount;
  for (int k = 0; k < snapshot.aboveCount; ++k) walk.push_back(&snapshot.records[size_t(k)]);
  // Placed after the first aboveCount entries, the current layer falls into the below buffer.
  if (currentBelow && snapshot.hasCurrent) walk.push_back(&snapshot.current);
  for (size_t k = size_t(snapshot.aboveCount); k < snapshot.records.size(); ++k) walk.push_back(&snapshot.records[k]);
  std::vector<StoreView> rows(walk.size());

  for (int j = 0; j < kTileSize; ++j) {
    uint8_t* above = tile.above.data() + j * kTileSize * 4;
    uint8_t* below = tile.below.data() + j * kTileSize * 4;
    const int64_t row = int64_t(geometry.firstRow) + geometry.offsets[j];
    const int rowInside = RowInside(snapshot, row) ? inside : 0;
    for (size_t k = 0; k < walk.size(); ++k)
      rows[k] = rowInside ? MapRecordRow(snapshot.Store(), *walk[k], int(row)) : StoreView();
    for (int i = 0; i < rowInside; ++i) {
      const int64_t column = int64_t(geometry.firstColumn) + geometry.offsets[i];
      uint32_t acc[3] = {0, 0, 0};
      uint32_t t = 100;
      size_t k = 0;
      for (; k < size_t(aboveCount) && t > 0; ++k) {
        uint32_t b, g, r, a;
        PixelOf(*walk[k], rows[k].data(), column, b, g, r, a);
        // w is the part of the remaining share t that this layer takes. An alpha of 100 at opacity
        // 60 takes 60 and leaves t = 40; at t = 0 nothing lower can show and the walk ends.
        const uint32_t w = perTenThousand(int(t), int(a * walk[k]->opacity));
        t -= w;
        acc[0] += percent(int(b), int(w));
        acc[1] += percent(int(g), int(w));
        acc[2] += percent(int(r), int(w));
      }
      above[4 * i] = uint8_t(acc[0]);
      above[4 * i + 1] = uint8_t(acc[1]);
      above[4 * i + 2] = uint8_t(acc[2]);
      // The colours are already weighted, and the fourth byte is the share left for what lies
      // beneath, not an alpha.
      above[4 * i + 3] = uint8_t(t);
      uint32_t low[3] = {0, 0, 0};
      uint32_t lt = 100;
      // Where t is 0, below stays black: RecomposeTile gives it no weight there.
      if (t > 0) {
        for (k = size_t(aboveCount); k < walk.size() && lt > 0; ++k) {
          uint32_t b, g, r, a;
          PixelOf(*walk[k], rows[k].data(), column, b, g, r, a);
          const uint32_t w = perTenThousand(int(lt), int(a * walk[k]->opacity));
          lt -= w;
          low[0] += percent(int(b), int(w));
          low[1] += percent(int(g), int(w));
          low[2] += percent(int(r), int(w));
        }
        // White fills the share no layer took, which makes below opaque.
        const uint32_t white = percent(255, int(lt));
        for (uint32_t& channel : low) channel += white;
      }
      below[4 * i] = uint8_t(low[0]);
      below[4 * i + 1] = uint8_t(low[1]);
      below[4 * i + 2] = uint8_t(low[2]);
      below[4 * i + 3] = 100;
    }
    for (int i = rowInside; i < kTileSize; ++i) {
      above[4 * i] = above[4 * i + 1] = above[4 * i + 2] = kOutsideGrey;
      above[4 * i + 3] = 0;
      below[4 * i] = below[4 * i + 1] = below[4 * i + 2] = kOutsideGrey;
      below[4 * i + 3] = 100;
    }
  }
}

// Needs buffers built without the current layer in below, or it would be blended twice.
void RecomposeTile(RenderSnapshot& snapshot, const TileGeometry& geometry, Tile& tile) {
  const PercentTable& percent = GetPercentTable();
  const int inside = InsideColumns(snapshot, geometry);
  const bool layersAbove = snapshot.aboveCount > 0;
  for (int j = 0; j < kTileSize; ++j) {
    uint8_t* out = tile.output.data() + j * kTileSize * 4;
    const uint8_t* above = tile.above.data() + j * kTileSize * 4;
    const uint8_t* below = tile.below.data() + j * kTileSize * 4;
    const int64_t row = int64_t(geometry.firstRow) + geometry.offsets[j];
    const int rowInside = RowInside(snapshot, row) ? inside : 0;
    StoreView current = rowInside && snapshot.hasCurrent ? MapRecordRow(snapshot.Store(), snapshot.current, int(row))
                                                         : StoreView();
    for (int i = 0; i < rowInside; ++i) {
      const int64_t column = int64_t(geometry.firstColumn) + geometry.offsets[i];
      uint32_t c[3] = {0, 0, 0};
      uint32_t a = 0;
      if (snapshot.hasCurrent) PixelOf(snapshot.current, current.data(), column, c[0], c[1], c[2], a);
      // A 1-bit pixel has alpha 0 or 100, so its opacity counts in full or not at all.
      const uint32_t coverage =
          snapshot.current.bitCount == 32 ? percent(int(snapshot.current.opacity), int(a)) : (a ? snapshot.current.opacity : 0);
      const uint32_t e = snapshot.hasCurrent ? coverage : 0;
      if (layersAbove) {
        const uint32_t u = above[4 * i + 3];
        // The current layer gets f of the share u, below the rest: u = 40 and e = 50 give f = 20
        // and leave 20. The above colours are added unscaled, being weighted already.
        const uint32_t f = percent(int(e), int(u));
        for (int ch = 0; ch < 3; ++ch)
          out[4 * i + ch] = uint8_t(above[4 * i + ch] + (f * c[ch] + (u - f) * below[4 * i + ch]) / 100);
      } else {
        // With nothing above, u would be 100, so above is not read: e = 25, c = 200 and below =
        // 100 give (5000 + 7500) / 100 = 125.
        for (int ch = 0; ch < 3; ++ch) out[4 * i + ch] = uint8_t((e * c[ch] + (100 - e) * below[4 * i + ch]) / 100);
      }
    }
    FillGrey(out + rowInside * 4, kTileSize - rowInside);
  }
}

}  // namespace lumaro
