// Display tiles against the stack composite: the full composite of a tile
// equals FlattenToBuffer at the pixels it samples, the split composite (above
// and below buffers plus the current layer) gives the same picture, and a
// source installed in the current layer's place shows as if the layer held
// its pixels. Each with the vector kernels and with the scalar ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "KernelModes.h"
#include "LayersFixture.h"
#include "view/TileComposer.h"
#include "layers/LayerBuffer.h"

namespace lumaro::testing {
namespace {

class TileFixture : public LayersFixture {
 protected:
  void SetUp() override {
    LayersFixture::SetUp();
    host.width = 150;
    host.height = 140;
  }

  // A random stack; clean: every opacity 100 and every alpha 0 or 100.
  void RandomStack(std::mt19937& random, bool clean) {
    const int count = 2 + int(random() % 4);
    for (int k = 0; k < count; ++k) {
      const bool mask = !clean && random() % 4 == 0;
      LayerPtr layer;
      if (mask) {
        layer = manager.AppendLayer(host.width, host.height, LayerType::Text);
        layer->color = random() & 0xFFFFFF;
        for (int i = 0; i < 3000; ++i) SetBit(*layer, int(random() % host.width), int(random() % host.height));
      } else {
        const int w = 20 + int(random() % 150);
        const int h = 20 + int(random() % 150);
        layer = manager.AppendLayer(w, h, LayerType::Pixel);
        layer->SetPosition(int(random() % 120) - 30, int(random() % 120) - 30);
        for (int y = 0; y < h; ++y) {
          StoreView row = layer->MapRow(y);
          for (int x = 0; x < w; ++x) {
            uint8_t* p = row.data() + 4 * x;
            p[0] = uint8_t(random());
            p[1] = uint8_t(random());
            p[2] = uint8_t(random());
            p[3] = clean ? (random() % 3 ? 100 : 0) : uint8_t(random() % 101);
          }
        }
      }
      layer->SetOpacity(clean ? 100 : int(random() % 101));
      if (!clean && random() % 6 == 0) layer->SetVisible(0);
    }
    manager.SelectLayerAt(1 + int(random() % manager.GetLayerCount()));
  }

  std::vector<uint8_t> Flatten() {
    const uint64_t stride = layer_buffer::Stride(host.width, 24);
    std::vector<uint8_t> flat(stride * host.height);
    EXPECT_EQ(manager.FlattenToBuffer(flat.data(), flat.size(), 24, 1), 1);
    return flat;
  }

  // A tile with all four buffers.
  static Tile BlankTile() {
    Tile tile;
    tile.output.assign(kTilePixels * 4, 0);
    tile.above.assign(kTilePixels * 4, 0);
    tile.below.assign(kTilePixels * 4, 0);
    return tile;
  }

  TileCache cache{256, 256};
};

class TileCompositeTest : public TileFixture, public ::testing::WithParamInterface<bool> {
 private:
  ScopedKernels kernels_{GetParam()};
};

TEST_P(TileCompositeTest, FullTilesEqualTheFlattenedCanvasAtEachZoom) {
  std::mt19937 random(7);
  RandomStack(random, false);
  const std::vector<uint8_t> flat = Flatten();
  const uint64_t stride = layer_buffer::Stride(host.width, 24);
  RenderSnapshot snapshot(store, manager.Layers(), manager.GetCurrentIndex(), host.width, host.height, 1);
  for (float zoom : {1.0f, 0.25f, 4.0f, 0.3f}) {
    for (int ty = 0; ty < 2; ++ty)
      for (int tx = 0; tx < 2; ++tx) {
        Tile tile;
        tile.output.assign(kTilePixels * 4, 9);
        const TileGeometry geometry = GeometryOf(tx, ty, zoom, cache);
        ComposeTile(snapshot, geometry, tile);
        for (int j = 0; j < kTileSize; ++j)
          for (int i = 0; i < kTileSize; ++i) {
            const int x = geometry.firstColumn + geometry.offsets[i];
            const int y = geometry.firstRow + geometry.offsets[j];
            const uint8_t* got = tile.output.data() + 4 * (j * kTileSize + i);
            ASSERT_EQ(got[3], 9) << "the fourth byte is kept";
            if (x >= host.width || y >= host.height) {
              ASSERT_EQ(got[0], kOutsideGrey);
              ASSERT_EQ(got[2], kOutsideGrey);
              continue;
            }
            const uint8_t* want = flat.data() + stride * y + 3 * x;
            ASSERT_EQ(got[0], want[0]) << zoom << " " << x << "," << y;
            ASSERT_EQ(got[1], want[1]);
            ASSERT_EQ(got[2], want[2]);
          }
      }
  }
}

// The split composite regroups the integer steps of the stack composite:
// exact where no weight is rounded, within a few units per layer otherwise.
TEST_P(TileCompositeTest, SplitRecomposeMatchesTheFullComposite) {
  for (unsigned seed = 1; seed <= 24; ++seed) {
    manager.ClearAllLayers();
    std::mt19937 random(seed);
    const bool clean = seed % 2 == 0;
    RandomStack(random, clean);
    RenderSnapshot snapshot(store, manager.Layers(), manager.GetCurrentIndex(), host.width, host.height, 1);
    const int tolerance = clean ? 0 : 3 * (manager.GetLayerCount() + 1);
    for (const auto& [zoom, tx] : {std::pair{1.0f, 0}, {1.0f, 1}, {0.25f, 0}}) {
      Tile full;
      Tile split;
      full.output.assign(kTilePixels * 4, 0);
      split.output.assign(kTilePixels * 4, 0);
      split.above.assign(kTilePixels * 4, 0);
      split.below.assign(kTilePixels * 4, 0);
      const TileGeometry geometry = GeometryOf(tx, 0, zoom, cache);
      ComposeTile(snapshot, geometry, full);
      BuildSplit(snapshot, geometry, split, false);
      RecomposeTile(snapshot, geometry, split);
      for (int p = 0; p < kTilePixels * 4; ++p) {
        if (p % 4 == 3) continue;
        ASSERT_LE(std::abs(int(full.output[p]) - int(split.output[p])), tolerance)
            << "seed " << seed << " zoom " << zoom << " pixel " << p / 4;
      }
    }
  }
}

TEST_P(TileCompositeTest, HalfOpaqueBlackShowsHalfwayToWhite) {
  LayerPtr layer = AddFilled(0, 0, host.width, host.height, 0x000000, 100, 50);
  MakeCurrent(layer);
  RenderSnapshot snapshot(store, manager.Layers(), manager.GetCurrentIndex(), host.width, host.height, 1);
  Tile tile;
  tile.output.assign(kTilePixels * 4, 0);
  tile.above.assign(kTilePixels * 4, 0);
  tile.below.assign(kTilePixels * 4, 0);
  const TileGeometry geometry = GeometryOf(0, 0, 1.0f, cache);
  ComposeTile(snapshot, geometry, tile);
  EXPECT_EQ(tile.output[0], 127);
  BuildSplit(snapshot, geometry, tile, false);
  // The current layer alone: nothing above, white below.
  EXPECT_EQ(tile.above[3], 100);
  EXPECT_EQ(tile.below[0], 255);
  RecomposeTile(snapshot, geometry, tile);
  EXPECT_EQ(tile.output[0], 127);
  // Counted into the below buffer (the build of request 11), it is part of the background.
  BuildSplit(snapshot, geometry, tile, true);
  EXPECT_EQ(tile.below[0], 127);
}

// Shows what the layer shows with blue, green and red inverted.
class InvertingSource : public CurrentLayerSource {
 public:
  InvertingSource(FileDynamicStore& store, const LayerRowSource& layer) : layer_(store, layer) {}
  void ReadRow(int canvasY, const int* columns, int count, uint8_t* out) override {
    layer_.ReadRow(canvasY, columns, count, out);
    for (int i = 0; i < count; ++i)
      for (int ch = 0; ch < 3; ++ch) out[4 * i + ch] = uint8_t(255 - out[4 * i + ch]);
  }

 private:
  StoredLayerSource layer_;
};

TEST_P(TileCompositeTest, InstalledSourceShowsInTheCurrentLayersPlace) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    manager.ClearAllLayers();
    std::mt19937 random(seed);
    const bool clean = seed % 2 == 0;
    RandomStack(random, clean);
    // The current layer: a shown pixel layer.
    const std::vector<LayerPtr>& layers = manager.Layers();
    const auto pixel = std::find_if(layers.begin(), layers.end(),
                                    [](const LayerPtr& layer) { return layer->type == LayerType::Pixel; });
    ASSERT_NE(pixel, layers.end());
    LayerPtr current = *pixel;
    current->SetVisible(1);
    MakeCurrent(current);
    const std::vector<std::pair<float, int>> views = {{1.0f, 0}, {1.0f, 1}, {0.25f, 0}, {3.0f, 0}};

    RenderSnapshot previewed(store, layers, manager.GetCurrentIndex(), host.width, host.height, 1);
    ASSERT_TRUE(previewed.current);
    std::vector<std::vector<uint8_t>> own, shown;
    for (const auto& [zoom, tx] : views) {
      Tile tile = BlankTile();
      const TileGeometry geometry = GeometryOf(tx, 0, zoom, cache);
      BuildSplit(previewed, geometry, tile, false);
      RecomposeTile(previewed, geometry, tile);
      own.push_back(tile.output);
      previewed.SetCurrentSource(std::make_shared<InvertingSource>(store, *previewed.current));
      RecomposeTile(previewed, geometry, tile);
      shown.push_back(tile.output);
      previewed.SetCurrentSource(nullptr);  // back to the layer's own pixels
      RecomposeTile(previewed, geometry, tile);
      ASSERT_EQ(tile.output, own.back()) << "zoom " << zoom;
    }

    // The same stack with the inverted pixels stored in the current layer.
    for (int r = 0; r < current->height; ++r) {
      StoreView row = current->MapRow(r);
      for (int x = 0; x < current->width; ++x)
        for (int ch = 0; ch < 3; ++ch) row.data()[4 * x + ch] = uint8_t(255 - row.data()[4 * x + ch]);
    }
    RenderSnapshot inverted(store, layers, manager.GetCurrentIndex(), host.width, host.height, 1);
    for (size_t v = 0; v < views.size(); ++v) {
      const auto& [zoom, tx] = views[v];
      Tile tile = BlankTile();
      Tile full = BlankTile();
      const TileGeometry geometry = GeometryOf(tx, 0, zoom, cache);
      BuildSplit(inverted, geometry, tile, false);
      RecomposeTile(inverted, geometry, tile);
      ASSERT_EQ(shown[v], tile.output) << "zoom " << zoom << " tile " << tx;
      if (clean) {
        // Where no weight is rounded the split composite is the full one.
        ComposeTile(inverted, geometry, full);
        for (int p = 0; p < kTilePixels * 4; ++p) {
          if (p % 4 == 3) continue;
          ASSERT_EQ(full.output[p], shown[v][p]) << "zoom " << zoom << " pixel " << p / 4;
        }
      }
    }
  }
}

// Tiles side by side rendered as one run (by either worker's composers) get
// the bytes of every buffer that they get one by one: across the canvas edge,
// at sampled, unit and enlarged zooms, with the current layer below or not.
TEST_P(TileCompositeTest, RunsOfTilesEqualTheTilesOneByOne) {
  host.width = 700;
  host.height = 300;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    manager.ClearAllLayers();
    std::mt19937 random(seed);
    // Under the random layers a wide half-covering one that starts inside the
    // first tile and ends inside a later one.
    AddFilled(37, 11, 590, 260, 0x3060C0, 70, 60);
    RandomStack(random, seed % 3 == 0);
    RenderSnapshot snapshot(store, manager.Layers(), manager.GetCurrentIndex(), host.width, host.height, 1);
    for (const float zoom : {1.0f, 0.25f, 0.37f, 3.0f})
      for (const int parts : {int(kOutputPart), kSplitPart | kOutputPart, kSplitPart | kCurrentBelow}) {
        // Seven tiles reach past the right edge at every one of these zooms.
        constexpr int kTiles = 7;
        std::vector<TileGeometry> geometries;
        std::vector<Tile> alone(kTiles, BlankTile());
        std::vector<Tile> together(kTiles, BlankTile());
        std::vector<Tile*> run;
        for (int k = 0; k < kTiles; ++k) {
          geometries.push_back(GeometryOf(k, 1, zoom, cache));
          Tile& tile = alone[size_t(k)];
          if (parts & kOutputPart) ComposeTile(snapshot, geometries.back(), tile);
          if (parts & kSplitPart) BuildSplit(snapshot, geometries.back(), tile, (parts & kCurrentBelow) != 0);
          run.push_back(&together[size_t(k)]);
        }
        for (const int worker : {0, 1}) {
          ASSERT_TRUE(RenderTileRun(snapshot, TileRun{geometries.data(), run.data(), kTiles}, parts, worker, nullptr));
          for (int k = 0; k < kTiles; ++k) {
            const Tile& one = alone[size_t(k)];
            const Tile& many = together[size_t(k)];
            ASSERT_EQ(one.output, many.output) << "zoom " << zoom << " parts " << parts << " tile " << k;
            ASSERT_EQ(one.above, many.above) << "zoom " << zoom << " parts " << parts << " tile " << k;
            ASSERT_EQ(one.below, many.below) << "zoom " << zoom << " parts " << parts << " tile " << k;
          }
        }
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, TileCompositeTest, KernelModes(), KernelModeName);

// Every buffer of a tile, from the full composite and from the split one.
using TileKernelsTest = TileFixture;

TEST_F(TileKernelsTest, VectorAndScalarKernelsGiveTheSameTiles) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    manager.ClearAllLayers();
    std::mt19937 random(seed);
    RandomStack(random, seed % 3 == 0);
    const auto tiles = [&](bool scalar) {
      ScopedKernels kernels(scalar);
      RenderSnapshot snapshot(store, manager.Layers(), manager.GetCurrentIndex(), host.width, host.height, 1);
      std::vector<uint8_t> all;
      for (const auto& [zoom, tx] : {std::pair{1.0f, 0}, {1.0f, 1}, {0.25f, 0}, {3.0f, 1}}) {
        for (bool currentBelow : {false, true}) {
          Tile tile = BlankTile();
          const TileGeometry geometry = GeometryOf(tx, 0, zoom, cache);
          ComposeTile(snapshot, geometry, tile);
          all.insert(all.end(), tile.output.begin(), tile.output.end());
          BuildSplit(snapshot, geometry, tile, currentBelow);
          RecomposeTile(snapshot, geometry, tile);
          for (const std::vector<uint8_t>* buffer : {&tile.above, &tile.below, &tile.output})
            all.insert(all.end(), buffer->begin(), buffer->end());
        }
      }
      return all;
    };
    const std::vector<uint8_t> vector = tiles(false);
    const std::vector<uint8_t> scalar = tiles(true);
    ASSERT_EQ(vector.size(), scalar.size());
    const auto differ = std::mismatch(vector.begin(), vector.end(), scalar.begin());
    ASSERT_TRUE(differ.first == vector.end()) << "first difference at byte " << differ.first - vector.begin();
  }
}

}  // namespace
}  // namespace lumaro::testing
