// A row operation committed to a layer (weighted by the selection mask, on one
// thread or two) and its preview, which shows what the commit stores.
#include <algorithm>
#include <cstring>
#include <optional>
#include <random>

#include "LayersFixture.h"
#include "layers/CurrentLayerSource.h"
#include "layers/LayerOperation.h"
#include "layers/LayerRowSource.h"
#include "layers/OperationLayerSource.h"
#include "pixel/SelectionWeight.h"

namespace lumaro::testing {
namespace {

// Changes every byte, each channel differently; the coverage stays 0-100.
class Scramble : public RowOperation {
 public:
  // Static, so a test can work out the expected pixel from the same formula. No byte wraps: the
  // second reaches at most 255 * 3 / 4 + 40 = 231. The min keeps the coverage from going below 0:
  // 30 becomes 70, and anything above 100 becomes 0.
  static std::array<uint8_t, 4> Of(const uint8_t* p) {
    return {uint8_t(255 - p[0]), uint8_t(p[1] * 3 / 4 + 40), uint8_t(p[2] ^ 0x5A),
            uint8_t(100 - std::min<int>(p[3], 100))};
  }
  // Keeps no state between rows, so two threads can run it on different rows at once. Each pixel
  // is worked out in full before it is stored.
  void Compute(const PixelRow& row) const override {
    for (int i = 0; i < row.width; ++i) {
      const auto pixel = Of(row.source + 4 * i);
      std::memcpy(row.output + 4 * i, pixel.data(), 4);
    }
  }
};

// Helpers that build layers outside the stack. The caller's pointer holds them, so a test must
// keep it while a layer is in use.
class LayerOperationTest : public LayersFixture {
 public:
  // A 32-bit layer at (x, y) with random pixels (coverage 0-100), not in the stack.
  LayerPtr RandomLayer(int x, int y, int w, int h) {
    LayerPtr layer = manager.MakeLayer(w, h, LayerType::Pixel, 32, false);
    layer->SetPosition(x, y);
    for (int r = 0; r < h; ++r) {
      StoreView row = layer->MapRow(r);
      for (int i = 0; i < w; ++i) {
        uint8_t* p = row.data() + 4 * i;
        // The comma operator fixes the order of the four draws, so the same seed gives the same
        // pixels. The remainder by 101 includes 100.
        p[0] = uint8_t(random()), p[1] = uint8_t(random()), p[2] = uint8_t(random()), p[3] = uint8_t(random() % 101);
      }
    }
    return layer;
  }
  // An 8-bit selection mask at (x, y): values 0-100, whole runs of 0 and 100 among them.
  LayerPtr RandomMask(int x, int y, int w, int h) {
    LayerPtr mask = manager.MakeLayer(w, h, LayerType::Pixel, 8, false);
    mask->SetPosition(x, y);
    for (int r = 0; r < h; ++r) {
      StoreView row = mask->MapRow(r);
      for (int i = 0; i < w; ++i) {
        // A quarter of the pixels get 0, a quarter get 100 and the rest are drawn from 0-100, so
        // both end weights occur often beside the partial ones.
        const int kind = int(random() % 4);
        row.data()[i] = uint8_t(kind == 0 ? 0 : kind == 1 ? 100 : random() % 101);
      }
    }
    return mask;
  }
  // A layer like source, every byte 0xEE.
  LayerPtr Target(const Layer& source) {
    // 0xEE is 238, a coverage the operation cannot produce, so a pixel the commit skipped shows in
    // its fourth byte.
    LayerPtr target = manager.MakeLayer(source.width, source.height, LayerType::Pixel, 32, false);
    target->SetPosition(source.x, source.y);
    for (int r = 0; r < target->height; ++r) std::memset(target->MapRow(r).data(), 0xEE, target->Stride());
    return target;
  }
  // Copies the rows out, so two layers can be compared after their views are gone. A 32-bit row
  // has no padding, as its length is already a multiple of 4, so whole rows can be compared.
  static std::vector<uint8_t> Rows(const Layer& layer) {
    std::vector<uint8_t> bytes;
    for (int r = 0; r < layer.height; ++r) {
      StoreView row = layer.MapRow(r);
      bytes.insert(bytes.end(), row.data(), row.data() + layer.Stride());
    }
    return bytes;
  }

  // A fixed seed repeats the same layers on every run. The draws depend on call order, so
  // inserting a helper call changes the data of the cases after it.
  std::mt19937 random{20261215};
  Scramble scramble;
};

// The one-thread result is checked pixel by pixel against the formula; the two-thread result then
// only has to equal it byte for byte.
TEST_F(LayerOperationTest, CommitWeightsEveryPixelByTheSelectionOnOneOrTwoThreads) {
  struct Case {
    const char* name;
    std::optional<std::array<int, 4>> mask;  // x, y, w, h
  };
  // The layer covers canvas columns 5 to 41 and rows 4 to 26. The first mask reaches columns 5-19
  // and rows 4-9 of it, the second lies wholly inside, the third runs past both far edges, and the
  // last starts at column 60 and selects nothing.
  const Case cases[] = {
      {"no selection", std::nullopt},
      {"mask over the top left corner", std::array{0, 0, 20, 10}},
      {"mask inside the layer", std::array{9, 8, 11, 5}},
      {"mask past the right and bottom", std::array{30, 20, 40, 40}},
      {"mask beside the layer", std::array{60, 0, 5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayerPtr source = RandomLayer(5, 4, 37, 23);
    LayerPtr mask = c.mask ? RandomMask((*c.mask)[0], (*c.mask)[1], (*c.mask)[2], (*c.mask)[3]) : nullptr;
    LayerPtr one = Target(*source);
    ASSERT_EQ(ApplyToLayer(scramble, store, *source, *one, mask.get(), 1), 1);
    for (int cy = source->y; cy < source->y + source->height; ++cy)
      for (int cx = source->x; cx < source->x + source->width; ++cx) {
        // No mask means full weight everywhere, but with a mask a pixel outside it weighs 0. The
        // two must not be confused: the mask beside the layer gives 0 for every pixel.
        int m = 100;
        if (mask) {
          const bool inside =
              cx >= mask->x && cx < mask->x + mask->width && cy >= mask->y && cy < mask->y + mask->height;
          // The bounds are tested first because the row is indexed relative to the mask: column 12
          // in a mask at 9 reads byte 3, and a column left of 9 would give a negative index.
          m = inside ? mask->MapCanvasRow(cy).data()[cx - mask->x] : 0;
        }
        const auto before = PixelAt(*source, cx, cy);
        const auto changed = Scramble::Of(before.data());
        const auto after = PixelAt(*one, cx, cy);
        // Coverage is weighted like the three colour bytes, so all four go through the same
        // formula.
        for (int k = 0; k < 4; ++k)
          ASSERT_EQ(after[size_t(k)], WeightBySelection(before[size_t(k)], changed[size_t(k)], m))
              << cx << "," << cy << " byte " << k << " m " << m;
      }
    // A new target, so bytes the two-thread run fails to write cannot be covered by the first
    // run's result.
    LayerPtr two = Target(*source);
    ASSERT_EQ(ApplyToLayer(scramble, store, *source, *two, mask.get(), 2), 1);
    EXPECT_EQ(Rows(*two), Rows(*one));
  }
}

// Each call breaks one condition: a target one row shorter, a text layer as source, the source as
// its own target, and a mask of 32 bits. The bytes are saved beforehand to show that a refusal
// writes nothing to the target.
TEST_F(LayerOperationTest, LayersThatDoNotFitAreRefusedUntouched) {
  LayerPtr source = RandomLayer(0, 0, 12, 7);
  LayerPtr target = Target(*source);
  LayerPtr smaller = RandomLayer(0, 0, 12, 6);
  LayerPtr text = manager.MakeLayer(12, 7, LayerType::Text, 1, false);
  LayerPtr wideMask = RandomLayer(0, 0, 12, 7);
  const std::vector<uint8_t> untouched = Rows(*target);
  EXPECT_EQ(ApplyToLayer(scramble, store, *source, *smaller, nullptr), 0);
  EXPECT_EQ(ApplyToLayer(scramble, store, *text, *target, nullptr), 0);
  EXPECT_EQ(ApplyToLayer(scramble, store, *source, *source, nullptr), 0);
  EXPECT_EQ(ApplyToLayer(scramble, store, *source, *target, wideMask.get()), 0);  // a mask has 8 bits
  EXPECT_EQ(Rows(*target), untouched);
}

TEST_F(LayerOperationTest, PreviewShowsWhatTheCommitStores) {
  // Shared, because the preview source takes the operation as a shared pointer; the commit runs
  // the same object.
  const std::shared_ptr<const RowOperation> operation = std::make_shared<Scramble>();
  for (bool selection : {false, true}) {
    SCOPED_TRACE(selection ? "with a selection" : "without a selection");
    LayerPtr source = RandomLayer(5, 4, 37, 23);
    // The mask covers columns 12-51 and rows 0-14, so the layer's left columns and its lower rows
    // stay unselected.
    LayerPtr mask = selection ? RandomMask(12, 0, 40, 15) : nullptr;
    LayerPtr committed = Target(*source);
    ASSERT_EQ(ApplyToLayer(*operation, store, *source, *committed, mask.get()), 1);

    OperationLayerSource preview(store, *LayerRowSource::Of(store, *source), operation,
                                 mask ? LayerRowSource::Of(store, *mask) : std::nullopt);
    StoredLayerSource stored(store, *LayerRowSource::Of(store, *committed));
    // Every column around the layer, and every third one (a zoom below 1).
    std::vector<int> consecutive, sampled;
    // The layer ends at column 41, so both column lists start left of it and run past its right
    // edge; the rows do the same above and below.
    for (int cx = -3; cx < 50; ++cx) consecutive.push_back(cx);
    for (int cx = -2; cx < 50; cx += 3) sampled.push_back(cx);
    for (const std::vector<int>* columns : {&consecutive, &sampled})
      for (int cy = -2; cy < 30; ++cy) {
        const int n = int(columns->size());
        // The two buffers start with different bytes, so a pixel that neither source writes still
        // fails the comparison. Both must therefore write the columns outside the layer too.
        std::vector<uint8_t> shown(size_t(n) * 4, 0xEE), stores(size_t(n) * 4, 0xDD);
        preview.ReadRow(cy, columns->data(), n, shown.data());
        stored.ReadRow(cy, columns->data(), n, stores.data());
        ASSERT_EQ(shown, stores) << "row " << cy;
        // Reading ahead (the next row, now and then another) changes nothing.
        const int ahead = cy % 3 == 0 ? cy + 7 : cy + 1;
        // When cy is a multiple of 3 the row read ahead is not the one asked for next: after row 0
        // it is row 7, while the next read is row 1. A source must notice this and not hand out
        // the prepared row. Near the end the row ahead also lies below the layer.
        preview.PrefetchRow(ahead, columns->data(), n);
        stored.PrefetchRow(ahead, columns->data(), n);
      }
  }
}

}  // namespace
}  // namespace lumaro::testing
