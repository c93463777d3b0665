// The stack composite: the rule's cases as one table, the output forms, and a
// property test against a plain per-pixel reference of the rule, each with the
// vector kernels and with the scalar ones; and the two kernel forms giving the
// same bytes for every output form.
#include <algorithm>
#include <functional>
#include <random>

#include "KernelModes.h"
#include "LayersFixture.h"
#include "layers/LayerBuffer.h"
#include "layers/StackComposite.h"

namespace lumaro::testing {
namespace {

using Bgr = std::array<int, 3>;
using Bgra = std::array<int, 4>;

// Packs red into the low byte, while the pixels in memory run blue, green, red. Ref(31, 20, 10) is
// 0x0A141F and is read back as {10, 20, 31}.
constexpr uint32_t Ref(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

// Runs each case once per kernel mode. Flat and Merged compose the whole canvas and return one
// pixel, so a case can compare the two ways the same stack is finished: over white, or with a
// coverage of its own.
class CompositeTest : public LayersFixture, public ::testing::WithParamInterface<bool> {
 public:
  // The canvas flattened to 24 bits, top-down; pixel (x, y).
  Bgr Flat(int px, int py) {
    // The stride includes the padding at the end of a row: three pixels of 24 bits are 9 bytes but
    // take 12.
    const uint64_t stride = layer_buffer::Stride(host.width, 24);
    std::vector<uint8_t> buffer(stride * host.height, 0xEE);
    EXPECT_EQ(manager.FlattenToBuffer(buffer.data(), buffer.size(), 24, 1), 1);
    const uint8_t* p = buffer.data() + stride * py + 3 * px;
    return {p[0], p[1], p[2]};
  }
  // The merge composite of the whole stack over the canvas; pixel (x, y).
  Bgra Merged(int px, int py) {
    // Made but not added to the list, so the target is not one of the layers composed into it.
    LayerPtr target = manager.MakeLayer(host.width, host.height, LayerType::Pixel, 32, false);
    EXPECT_EQ(manager.ComposeMerge(manager.Layers(), *target), 1);
    const auto p = PixelAt(*target, px, py);
    return {p[0], p[1], p[2], p[3]};
  }

 private:
  // Holds the kernel choice for the lifetime of the test. As a member of the derived class it is
  // set after the fixture is built and destroyed before the fixture is.
  ScopedKernels kernels_{GetParam()};
};

// Expected colours are blue, green, red; the fourth value of merged is the coverage from 0 to 100.
// The sums in the table keep one term per layer plus the white, each cut to an integer by itself.
struct Case {
  const char* name;
  std::function<void(CompositeTest&)> build;
  Bgr onWhite;
  Bgra merged;
};

TEST_P(CompositeTest, RuleCases) {
  const std::vector<Case> cases = {
      {"opaque layer keeps its colours",
       [](CompositeTest& t) { t.AddFilled(0, 0, 8, 6, Ref(31, 20, 10), 100); },
       {10, 20, 31},
       {10, 20, 31, 100}},
      {"50% over white",
       [](CompositeTest& t) { t.AddFilled(0, 0, 8, 6, Ref(31, 20, 10), 100, 50); },
       {5 + 127, 10 + 127, 15 + 127},
       {10, 20, 30, 50}},
      {"two 50% layers: w 50 and 25, white 63",
       [](CompositeTest& t) {
         // The upper layer has weight 50 and leaves 50, of which this one takes 50% = 25, leaving
         // 25 for white: 25 * 255 / 100 = 63. In the merge the sums 100, 60, 20 are scaled by 100
         // / 75 to 133, 80, 26.
         t.AddFilled(0, 0, 8, 6, Ref(80, 40, 0), 100, 50);
         t.AddFilled(0, 0, 8, 6, Ref(0, 100, 200), 100, 50);
       },
       {100 + 0 + 63, 50 + 10 + 63, 0 + 20 + 63},
       {133, 80, 26, 75}},
      {"opaque top hides the rest",
       [](CompositeTest& t) {
         // Bright, so that any share of it would show in the result {1, 2, 3}.
         t.AddFilled(0, 0, 8, 6, Ref(250, 250, 250), 100);
         t.AddFilled(0, 0, 8, 6, Ref(3, 2, 1), 100);
       },
       {1, 2, 3},
       {1, 2, 3, 100}},
      {"coverage A = 50 is scaled back in the merge",
       [](CompositeTest& t) { t.AddFilled(0, 0, 8, 6, Ref(31, 21, 11), 50); },
       {5 + 127, 10 + 127, 15 + 127},
       {10, 20, 30, 50}},
      {"hidden layers do not count",
       [](CompositeTest& t) {
         t.AddFilled(0, 0, 8, 6, Ref(31, 20, 10), 100);
         t.AddFilled(0, 0, 8, 6, Ref(255, 0, 0), 100)->SetVisible(0);
       },
       {10, 20, 31},
       {10, 20, 31, 100}},
      {"empty layers do not count",
       [](CompositeTest& t) {
         t.AddFilled(0, 0, 8, 6, Ref(31, 20, 10), 100);
         t.manager.AppendLayer(0, 0, LayerType::Empty);
       },
       {10, 20, 31},
       {10, 20, 31, 100}},
      {"a pixel no layer covers is white",
       [](CompositeTest& t) { t.AddFilled(4, 3, 2, 2, Ref(1, 2, 3), 100); },
       {255, 255, 255},
       {0, 0, 0, 0}},
      {"transparent pixels (A = 0) show white",
       [](CompositeTest& t) { t.AddFilled(0, 0, 8, 6, Ref(1, 2, 3), 0); },
       {255, 255, 255},
       {0, 0, 0, 0}},
      {"text mask bit set: the layer colour",
       [](CompositeTest& t) {
         // Sets the bit of the very pixel the loop samples. A set bit counts as coverage 100, so
         // the pixel takes the layer's colour in full.
         t.AddMask(LayerType::Text, Ref(200, 100, 50), {{2, 1}});
       },
       {50, 100, 200},
       {50, 100, 200, 100}},
      {"curve mask at 50% opacity",
       [](CompositeTest& t) {
         // The odd channels show the rounding: 51, 101, 201 at 50% become 25, 50, 100, and the
         // merge scales these back to 50, 100, 200.
         t.AddMask(LayerType::Curve, Ref(201, 101, 51), {{2, 1}}, 50);
       },
       {25 + 127, 50 + 127, 100 + 127},
       {50, 100, 200, 50}},
      {"clear mask bit contributes nothing",
       [](CompositeTest& t) {
         t.AddFilled(0, 0, 8, 6, Ref(31, 20, 10), 100);
         // The bit set is (3, 3), while the pixel sampled is (2, 1), where the mask is clear and
         // the layer below must show.
         t.AddMask(LayerType::Text, Ref(255, 0, 0), {{3, 3}});
       },
       {10, 20, 31},
       {10, 20, 31, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager.ClearAllLayers();
    c.build(*this);
    // Both forms are sampled at (2, 1). The 2 x 2 layer at (4, 3) in the table misses it, which is
    // how that case gets an uncovered pixel.
    EXPECT_EQ(Flat(2, 1), c.onWhite);
    EXPECT_EQ(Merged(2, 1), c.merged);
  }
}

TEST_P(CompositeTest, OpaqueTopLayerStopsTheWalk) {
  host.width = 3;
  host.height = 2;
  AddFilled(0, 0, 3, 2, Ref(9, 9, 9), 100);
  AddFilled(0, 0, 3, 2, Ref(1, 2, 3), 100);
  StackComposer composer(store, manager.Layers());
  composer.SetColumns(0, 3);
  composer.ComposeRow(0);
  // The top layer leaves nothing open at any column, so the row of the layer below is not read.
  EXPECT_EQ(composer.RowsRead(), 1);
  // At 99% a share of 1 stays open, which is enough to make the second layer's row necessary.
  manager.Layers().back()->SetOpacity(99);
  StackComposer seeThrough(store, manager.Layers());
  seeThrough.SetColumns(0, 3);
  seeThrough.ComposeRow(0);
  EXPECT_EQ(seeThrough.RowsRead(), 2);
}

// A composer keeps its layers' rows mapped between rows: what it reads later
// is what the layers hold then, and rows the file no longer holds (the block
// freed and the file cut back) are not read.
TEST_P(CompositeTest, ComposerFollowsTheFileAfterItsFirstRow) {
  // Twenty columns are one group of sixteen and four more, so column 19, changed below, lies after
  // the group.
  host.width = 20;
  host.height = 2;
  AddFilled(0, 0, 20, 2, Ref(9, 9, 9), 100);
  LayerPtr top = AddFilled(0, 0, 20, 2, Ref(1, 2, 3), 100);
  // A list of the test's own: it keeps the bottom layer and its block alive when the manager's
  // list is cleared below.
  std::vector<LayerPtr> layers = manager.Layers();
  StackComposer composer(store, layers);
  composer.SetColumns(0, 20);
  std::vector<uint8_t> row(20 * 3);
  composer.ComposeRowOnWhite(1, row.data(), 3);
  EXPECT_EQ((Bgr{row[0], row[1], row[2]}), (Bgr{3, 2, 1}));

  SetPixel(*top, 19, 1, {40, 50, 60, 100});
  // Composes the same row again with the same composer, which must see the pixel written since and
  // not reuse its earlier result.
  composer.ComposeRow(1);
  composer.WriteOnWhite(row.data(), 3);
  EXPECT_EQ((Bgr{row[57], row[58], row[59]}), (Bgr{40, 50, 60}));

  // The top layer's block is the last of the file: freeing it and cutting the
  // file back leaves the bottom layer alone to be read.
  layers.pop_back();
  manager.ClearAllLayers();
  // The block is freed when its last holder goes, so the history's states and the local pointer
  // have to let go of the top layer before Compact can cut the file.
  history.steps.clear();
  top.reset();
  store.Compact();
  composer.ComposeRow(1);
  // RowsRead counts the last composed row alone; the two rows composed earlier are not added to
  // it.
  EXPECT_EQ(composer.RowsRead(), 1);
}

TEST_P(CompositeTest, FlattenRowOrderDepthsAndBadDepth) {
  host.width = 3;
  host.height = 2;
  AddFilled(0, 0, 3, 1, Ref(1, 2, 3), 100);  // top row only
  // Two rows of 12 bytes: 9 bytes of pixels and 3 of padding. The fill with 0xEE makes bytes that
  // were not written recognisable.
  std::vector<uint8_t> bottomUp(12 * 2, 0xEE);
  ASSERT_EQ(manager.FlattenToBuffer(bottomUp.data(), bottomUp.size(), 24, 0), 1);
  EXPECT_EQ(bottomUp[12 + 0], 3);  // the last stored row is the canvas's top row
  EXPECT_EQ(bottomUp[0], 255);
  EXPECT_EQ(bottomUp[9], 0xEE);  // row padding untouched
  std::vector<uint8_t> wide(12 * 2, 0xEE);
  ASSERT_EQ(manager.FlattenToBuffer(wide.data(), wide.size(), 32, 1), 1);
  // With 32 bits the fourth byte of a pixel belongs to the caller and keeps its 0xEE.
  EXPECT_EQ((std::vector<uint8_t>(wide.begin(), wide.begin() + 4)), (std::vector<uint8_t>{3, 2, 1, 0xEE}));

  std::vector<uint8_t> untouched(64, 0xEE);
  // A depth of 16 must be refused before anything is written, with a report and the result 0.
  EXPECT_EQ(manager.FlattenToBuffer(untouched.data(), untouched.size(), 16, 0), 0);
  EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("程序内部出现错误! 1022")});
  EXPECT_EQ(untouched, std::vector<uint8_t>(64, 0xEE));
  // Two rows of 12 bytes need 24, so 23 is one byte short.
  EXPECT_EQ(manager.FlattenToBuffer(untouched.data(), 23, 24, 0), 0);  // too small a buffer
}

TEST_P(CompositeTest, ScaledOfEmptyCanvasIsZeroByZero) {
  host.width = 0;
  host.height = 0;
  const std::vector<uint8_t> bitmap = manager.ComposeScaled(180, 78);
  // Just the 40-byte bitmap header with no pixel data after it; width and height stand at offsets
  // 4 and 8. The variables start at -1 so that a zero can come only from the header.
  ASSERT_EQ(bitmap.size(), 40u);
  int32_t width = -1, height = -1;
  std::memcpy(&width, bitmap.data() + 4, 4);
  std::memcpy(&height, bitmap.data() + 8, 4);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
}

// ---- Property test: random small stacks against a plain reference. ----

struct ModelLayer {
  // The model repeats in plain vectors what is written to the real layer. A pixel layer uses
  // pixels, a text layer uses color and bits, and an empty layer has neither.
  LayerType type = LayerType::Pixel;
  int x = 0, y = 0, w = 0, h = 0;
  int opacity = 100;
  int visible = 1;
  uint32_t color = 0;
  std::vector<std::array<int, 4>> pixels;  // row-major from the top, B G R A
  // One entry per pixel in the same row-major order as pixels, so one index serves both.
  std::vector<int> bits;
};

// The rule for one canvas pixel, read literally: top down, T from 100, stop at T <= 0.
std::array<int, 4> Reference(const std::vector<ModelLayer>& stack, int cx, int cy, bool merge) {
  // t is the share still open to the layers below, in percent, and the three sums collect what the
  // layers above have given.
  int t = 100, accB = 0, accG = 0, accR = 0;
  // The stack is stored bottom first, so the walk from the top runs in reverse.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    const ModelLayer& l = *it;
    if (l.type == LayerType::Empty || l.visible != 1) continue;
    // Right and bottom edges are exclusive. There is no test against the canvas, so a layer also
    // counts where it reaches past it.
    if (cx < l.x || cx >= l.x + l.w || cy < l.y || cy >= l.y + l.h) continue;
    const int i = (cy - l.y) * l.w + (cx - l.x);
    int b, g, r, a;
    if (l.type == LayerType::Pixel) {
      b = l.pixels[i][0], g = l.pixels[i][1], r = l.pixels[i][2], a = l.pixels[i][3];
    } else if (l.bits[i]) {
      r = l.color & 0xFF, g = (l.color >> 8) & 0xFF, b = (l.color >> 16) & 0xFF, a = 100;
    } else {
      b = g = r = a = 0;
    }
    // The division cuts downwards, and the kernels must match that. With t = 33, opacity 60 and
    // coverage 50 the weight is 9.9, cut to 9. With t = 1 and opacity 99 over full coverage it is
    // 0, so the pixel stays open at 1.
    const int w = l.opacity * a * t / 10000;
    t -= w;
    // Each layer's term is cut before it is added. Adding first and dividing once at the end could
    // give a larger sum.
    accB += b * w / 100;
    accG += g * w / 100;
    accR += r * w / 100;
    if (t <= 0) break;
  }
  if (!merge) {
    // What is still open shows white, again cut to an integer by itself. The fourth value returned
    // is a filler that the callers of this form do not compare.
    if (t > 0) accB += t * 255 / 100, accG += t * 255 / 100, accR += t * 255 / 100;
    return {accB, accG, accR, 0};
  }
  const int alpha = 100 - t;
  // Scales the sums back to full colours. A coverage of 0 has to be left out because it would
  // divide by zero, and at 100 there is nothing to scale.
  if (alpha > 0 && alpha < 100) accB = accB * 100 / alpha, accG = accG * 100 / alpha, accR = accR * 100 / alpha;
  return {accB, accG, accR, alpha};
}

TEST_P(CompositeTest, RandomStacksMatchTheReference) {
  // A fixed seed makes each run build the same stacks, so a failing round can be repeated.
  std::mt19937 random(20261215);
  // Both ends are included.
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    manager.ClearAllLayers();
    // Wide enough for the eight-pixel paths, with whole opaque layers now and then.
    host.width = pick(1, 40);
    host.height = pick(1, 6);
    std::vector<ModelLayer> stack(pick(1, 5));
    for (ModelLayer& m : stack) {
      const int kind = pick(0, 9);
      // Of ten values, one gives an empty layer, six a pixel layer and three a text layer.
      m.type = kind == 0 ? LayerType::Empty : kind <= 6 ? LayerType::Pixel : LayerType::Text;
      m.opacity = pick(0, 3) == 0 ? 100 : pick(0, 100);
      m.visible = pick(0, 5) == 0 ? 0 : 1;
      if (m.type == LayerType::Empty) {
        manager.AppendLayer(0, 0, LayerType::Empty)->visible = m.visible;
        continue;
      }
      if (m.type == LayerType::Pixel) {
        // A layer may start left of or above the canvas, or at host.width or host.height, where it
        // lies wholly outside. This exercises the clipping on each side.
        m.w = pick(1, 45), m.h = pick(1, 7), m.x = pick(-8, host.width), m.y = pick(-3, host.height);
      } else {
        // A text layer has the size of the canvas and stays at (0, 0), the model's default
        // position.
        m.w = host.width, m.h = host.height;
      }
      LayerPtr layer = manager.AppendLayer(m.w, m.h, m.type);
      layer->SetPosition(m.x, m.y);
      layer->SetOpacity(m.opacity);
      layer->visible = m.visible;
      if (m.type == LayerType::Pixel) {
        // The draw below is 0, 1 or 2, so a share of 1000 always passes and makes the whole layer
        // opaque, while 2 makes about two pixels in three opaque.
        const int opaqueShare = pick(0, 2) == 0 ? 1000 : 2;  // out of 3
        for (int py = 0; py < m.h; ++py)
          for (int px = 0; px < m.w; ++px) {
            const int a = pick(0, 2) < opaqueShare ? 100 : pick(0, 100);
            m.pixels.push_back({pick(0, 255), pick(0, 255), pick(0, 255), a});
            const auto& p = m.pixels.back();
            // SetPixel takes canvas coordinates, hence the added position. SetBit further down
            // takes those of the layer, which are the same for a text layer at (0, 0).
            SetPixel(*layer, m.x + px, m.y + py, {uint8_t(p[0]), uint8_t(p[1]), uint8_t(p[2]), uint8_t(p[3])});
          }
      } else {
        m.color = uint32_t(pick(0, 0xFFFFFF));
        layer->color = m.color;
        for (int py = 0; py < m.h; ++py)
          for (int px = 0; px < m.w; ++px) {
            m.bits.push_back(pick(0, 1));
            if (m.bits.back()) SetBit(*layer, px, py);
          }
      }
    }

    // Export, both depths and both row orders.
    for (int bits : {24, 32}) {
      for (int topDown : {0, 1}) {
        const uint64_t stride = layer_buffer::Stride(host.width, bits);
        std::vector<uint8_t> buffer(stride * host.height);
        ASSERT_EQ(manager.FlattenToBuffer(buffer.data(), buffer.size(), bits, topDown), 1);
        for (int cy = 0; cy < host.height; ++cy)
          for (int cx = 0; cx < host.width; ++cx) {
            // Bottom-up output stores canvas row 0 last: with six rows, cy = 0 is found in stored
            // row 5.
            const int row = topDown ? cy : host.height - 1 - cy;
            const uint8_t* p = buffer.data() + stride * row + bits / 8 * cx;
            const auto want = Reference(stack, cx, cy, false);
            ASSERT_EQ((Bgr{p[0], p[1], p[2]}), (Bgr{want[0], want[1], want[2]})) << cx << "," << cy;
          }
      }
    }
    // Merge over a rectangle reaching past the canvas.
    LayerPtr target = manager.MakeLayer(host.width + 2, host.height + 1, LayerType::Pixel, 32, false);
    target->SetPosition(-1, -1);
    ASSERT_EQ(manager.ComposeMerge(manager.Layers(), *target), 1);
    for (int cy = -1; cy < host.height; ++cy)
      for (int cx = -1; cx < host.width + 1; ++cx) {
        const auto p = PixelAt(*target, cx, cy);
        ASSERT_EQ((Bgra{p[0], p[1], p[2], p[3]}), Reference(stack, cx, cy, true)) << cx << "," << cy;
      }
    // The display at two zooms: nearest neighbour from the source rectangle.
    ASSERT_EQ(manager.CreateDisplayLayer(), 1);
    for (double zoom : {2.0, 0.5, 1.0}) {
      const CanvasRect source{0, 0, host.width, host.height};
      // The extra pixel keeps the size above 0 for a one-pixel canvas at zoom 0.5. At zoom 1 and 2
      // it also reads one column and one row past the canvas, where layers that reach there still
      // count.
      const int dw = int(host.width * zoom) + 1, dh = int(host.height * zoom) + 1;
      ASSERT_EQ(manager.ComposeDisplay(CanvasRect{0, 0, dw, dh}, source, zoom), 1);
      // The pixels follow a 40-byte header, with rows of dw pixels packed without a gap, whatever
      // the width of the display layer itself.
      StoreView pixels = StoreView::OfBlock(store, manager.DisplayLayer()->Block(), 40, uint64_t(dw) * dh * 4);
      ASSERT_TRUE(pixels);
      for (int i = 0; i < dh; ++i)
        for (int j = 0; j < dw; ++j) {
          const uint8_t* p = pixels.data() + (uint64_t(i) * dw + j) * 4;
          // Display rows run bottom-up, so row 0 comes from the last source row, and the division
          // is cut to an integer to find the nearest source pixel.
          const auto want = Reference(stack, source.left + int(j / zoom), source.bottom - 1 - int(i / zoom), false);
          ASSERT_EQ((Bgr{p[0], p[1], p[2]}), (Bgr{want[0], want[1], want[2]})) << zoom << ":" << j << "," << i;
        }
    }
    // The thumbnail.
    const std::vector<uint8_t> scaled = manager.ComposeScaled(25, 3);
    // The smaller ratio lets the picture fit in both directions. A canvas of 10 x 6 gives min(2.5,
    // 0.5) = 0.5 and a thumbnail of 5 x 3. One of 40 x 1 gives 0.625, whose height is cut to 0, so
    // the header alone is left.
    const float s = std::min(25.0f / host.width, 3.0f / host.height);
    const int sw = int(host.width * s), sh = int(host.height * s);
    ASSERT_EQ(scaled.size(), 40 + layer_buffer::Stride(sw, 24) * sh);
    for (int i = 0; i < sh; ++i)
      for (int j = 0; j < sw; ++j) {
        const uint8_t* p = scaled.data() + 40 + layer_buffer::Stride(sw, 24) * i + 3 * j;
        // j / s is computed in float like the sizes; another precision could cut to a different
        // source column.
        const auto want = Reference(stack, int(j / s), host.height - 1 - int(i / s), false);
        ASSERT_EQ((Bgr{p[0], p[1], p[2]}), (Bgr{want[0], want[1], want[2]}));
      }
  }
}

// Layers that all cover the canvas go through a row together, sixteen pixels
// at a time, and the last few one layer after the other: a table of stacks
// against the rule on a canvas of two groups of sixteen and five more, with
// the number of layer rows the walk reads.
TEST_P(CompositeTest, CoveringLayersMatchTheReference) {
  // kAny mixes coverages from 0 to 255, kOpaque stores 100 throughout and kClear stores 0.
  enum Coverage { kAny, kOpaque, kClear };
  struct Stack {
    const char* name;
    std::vector<int> opacities;  // bottom first
    Coverage coverage;
  };
  const std::vector<Stack> stacks = {
      {"two layers at half opacity", {50, 50}, kAny},
      {"an opaque top layer alone is read", {37, 100, 100}, kOpaque},
      {"opaque layers at part opacity", {100, 60, 45}, kOpaque},
      {"every opacity", {0, 1, 99, 100, 63}, kAny},
      {"clear layers let the white through", {100, 100}, kClear},
      {"more layers than go together", {100, 90, 80, 70, 60, 50, 40, 30, 20}, kAny},
  };
  std::mt19937 random(5);
  host.width = 37;
  host.height = 3;
  for (const Stack& stack : stacks) {
    SCOPED_TRACE(stack.name);
    manager.ClearAllLayers();
    std::vector<ModelLayer> model;
    for (int opacity : stack.opacities) {
      ModelLayer m;
      m.w = host.width, m.h = host.height, m.opacity = opacity;
      LayerPtr layer = manager.AppendLayer(m.w, m.h, LayerType::Pixel);
      layer->SetOpacity(opacity);
      for (int py = 0; py < m.h; ++py)
        for (int px = 0; px < m.w; ++px) {
          // Coverage above 100 is read as 100.
          const int stored = stack.coverage == kOpaque ? 100
                             : stack.coverage == kClear ? 0
                             : random() % 8 == 0        ? 101 + int(random() % 155)
                                                        : int(random() % 101);
          const std::array<int, 4> p = {int(random() % 256), int(random() % 256), int(random() % 256), stored};
          // The model gets the coverage already limited to 100 while the layer below gets the
          // stored byte, so the two agree only if the composite limits it as well.
          m.pixels.push_back({p[0], p[1], p[2], std::min(stored, 100)});
          SetPixel(*layer, px, py, {uint8_t(p[0]), uint8_t(p[1]), uint8_t(p[2]), uint8_t(p[3])});
        }
      model.push_back(std::move(m));
    }
    const uint64_t stride = layer_buffer::Stride(host.width, 24);
    std::vector<uint8_t> flat(stride * host.height);
    ASSERT_EQ(manager.FlattenToBuffer(flat.data(), flat.size(), 24, 1), 1);
    LayerPtr merged = manager.MakeLayer(host.width, host.height, LayerType::Pixel, 32, false);
    // The same stack is also merged, because that form has to keep the coverage that the flattened
    // one uses up for white.
    ASSERT_EQ(manager.ComposeMerge(manager.Layers(), *merged), 1);
    for (int cy = 0; cy < host.height; ++cy)
      for (int cx = 0; cx < host.width; ++cx) {
        const uint8_t* p = flat.data() + stride * cy + 3 * cx;
        const auto want = Reference(model, cx, cy, false);
        ASSERT_EQ((Bgr{p[0], p[1], p[2]}), (Bgr{want[0], want[1], want[2]})) << cx << "," << cy;
        const auto m = PixelAt(*merged, cx, cy);
        ASSERT_EQ((Bgra{m[0], m[1], m[2], m[3]}), Reference(model, cx, cy, true)) << cx << "," << cy;
      }
    // The literal walk of row 0: top down until no pixel is open.
    std::vector<int> open(size_t(host.width), 100);
    int wantRows = 0;
    for (auto it = model.rbegin(); it != model.rend(); ++it) {
      // Counted before the test, since a layer whose row adds nothing has still been read. The two
      // clear layers leave all columns at 100 and count as 2, whereas the opaque top layer at 100%
      // ends the walk at 1.
      ++wantRows;
      for (int cx = 0; cx < host.width; ++cx)
        open[size_t(cx)] -= it->opacity * it->pixels[size_t(cx)][3] * open[size_t(cx)] / 10000;
      if (std::all_of(open.begin(), open.end(), [](int t) { return t <= 0; })) break;
    }
    // A fresh composer set to the full width, as the count depends on which columns are asked for.
    StackComposer composer(store, manager.Layers());
    composer.SetColumns(0, host.width);
    composer.ComposeRow(0);
    EXPECT_EQ(composer.RowsRead(), wantRows);
  }
}

// Runs the whole suite above in each kernel mode, so both are held to the same reference.
INSTANTIATE_TEST_SUITE_P(Kernels, CompositeTest, KernelModes(), KernelModeName);

// ---- The vector and the scalar kernels give the same bytes. ----

class KernelAgreementTest : public LayersFixture {
 public:
  // A random stack over a canvas wide enough for whole groups of sixteen
  // pixels and the pixels after them: pixel layers with opaque runs, partial
  // coverage and any opacity, and text layers.
  void RandomStack(std::mt19937& random) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    host.width = pick(40, 150);
    host.height = pick(2, 9);
    // Room for the largest display made below: 150 * 2.5 = 375 columns and 9 * 2.5 = 22 rows. It
    // must be set before the display layer is created.
    host.displayWidth = 400;
    host.displayHeight = 24;
    for (int k = pick(1, 5); k > 0; --k) {
      if (pick(0, 4) == 0) {
        std::vector<std::pair<int, int>> points;
        // Draws a third as many points as the canvas has pixels. Points may repeat, which sets the
        // same bit again.
        for (int i = 0; i < host.width * host.height / 3; ++i)
          points.emplace_back(pick(0, host.width - 1), pick(0, host.height - 1));
        AddMask(LayerType::Text, uint32_t(pick(0, 0xFFFFFF)), points, pick(0, 3) == 0 ? 100 : pick(0, 100));
        continue;
      }
      const int w = pick(1, host.width + 20), h = pick(1, host.height + 2);
      LayerPtr layer = manager.AppendLayer(w, h, LayerType::Pixel);
      // The position starts on the canvas or up to ten columns left and two rows above it, so rows
      // begin at columns that do not line up with groups of sixteen.
      layer->SetPosition(pick(-10, host.width - 1), pick(-2, host.height - 1));
      layer->SetOpacity(pick(0, 2) == 0 ? pick(0, 100) : 100);
      const bool opaque = pick(0, 1) == 0;
      for (int r = 0; r < h; ++r) {
        StoreView row = layer->MapRow(r);
        for (int x = 0; x < w; ++x) {
          uint8_t* p = row.data() + 4 * x;
          p[0] = uint8_t(pick(0, 255)), p[1] = uint8_t(pick(0, 255)), p[2] = uint8_t(pick(0, 255));
          // In an opaque layer about one pixel in 31 gets a random coverage, which breaks the long
          // opaque runs at unpredictable places and makes the kernels change between their cases.
          p[3] = uint8_t(opaque && pick(0, 30) != 0 ? 100 : pick(0, 100));
        }
      }
    }
  }

  // Every output form of the stack composite, one after the other.
  std::vector<uint8_t> AllComposites() {
    std::vector<uint8_t> all;
    const auto append = [&all](const uint8_t* bytes, uint64_t size) { all.insert(all.end(), bytes, bytes + size); };
    // Two of the four pairs of depth and row order are enough to visit both depths and both
    // orders.
    for (const auto& [bits, topDown] : {std::pair{24, 1}, {32, 0}}) {
      std::vector<uint8_t> flat(layer_buffer::Stride(host.width, bits) * host.height, 0xEE);
      EXPECT_EQ(manager.FlattenToBuffer(flat.data(), flat.size(), bits, topDown), 1);
      append(flat.data(), flat.size());
    }
    EXPECT_EQ(manager.CreateDisplayLayer(), 1);
    // Without this the second run would start from what the first one left, and bytes that the
    // composite does not write could differ.
    manager.DisplayLayer()->ClearBuffer();  // its fourth bytes are kept
    for (double zoom : {1.0, 0.3, 2.5}) {
      // With a height of 2 or 3, zoom 0.3 gives 0 rows, and composing that empty rectangle must
      // still return 1.
      const int dw = int(host.width * zoom), dh = int(host.height * zoom);
      EXPECT_EQ(manager.ComposeDisplay(CanvasRect{0, 0, dw, dh}, CanvasRect{0, 0, host.width, host.height}, zoom), 1);
      StoreView pixels = StoreView::OfBlock(store, manager.DisplayLayer()->Block(), 40, uint64_t(dw) * dh * 4);
      append(pixels.data(), pixels.size());
    }
    const std::vector<uint8_t> scaled = manager.ComposeScaled(70, 4);
    append(scaled.data(), scaled.size());
    LayerPtr target = manager.MakeLayer(host.width, host.height, LayerType::Pixel, 32, false);
    EXPECT_EQ(manager.ComposeMerge(manager.Layers(), *target), 1);
    // The mapped row is a temporary that lives until the end of this statement, long enough for
    // append to copy its bytes.
    for (int r = 0; r < target->height; ++r) append(target->MapRow(r).data(), target->Stride());
    return all;
  }
};

TEST_F(KernelAgreementTest, VectorAndScalarKernelsGiveTheSameBytes) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    manager.ClearAllLayers();
    std::mt19937 random(seed);
    // The stack is built once, before either mode is chosen, so both runs read the same layers.
    RandomStack(random);
    std::vector<uint8_t> vector, scalar;
    {
      // false selects the vector kernels and true the scalar ones. The scope puts the choice back
      // before the next run.
      ScopedKernels kernels(false);
      vector = AllComposites();
    }
    {
      ScopedKernels kernels(true);
      scalar = AllComposites();
    }
    // Must come before the comparison: mismatch takes no end for its second range and would read
    // past a shorter one.
    ASSERT_EQ(vector.size(), scalar.size());
    const auto differ = std::mismatch(vector.begin(), vector.end(), scalar.begin());
    // The offset counts through the outputs in the order AllComposites appends them, so it also
    // tells which form differs.
    ASSERT_TRUE(differ.first == vector.end()) << "first difference at byte " << differ.first - vector.begin();
  }
}

}  // namespace
}  // namespace lumaro::testing

namespace lumaro::testing {
namespace {

// The pixels a tile takes from a 32-bit row: side by side columns (zoom 1)
// and repeated ones (zoom 2) give the stored pixels with coverages above 100
// read as 100, and columns outside the layer give 0.
TEST(LayerRowSourceRead, SideBySideAndRepeatedColumnsReadTheSamePixels) {
  // The layer covers columns 3 to 13, and the row handed over begins at column 3.
  LayerRowSource source;
  source.x = 3;
  source.width = 11;
  source.bitCount = 32;
  std::vector<uint8_t> row(4 * 11);
  // The pattern gives coverages on both sides of the limit: byte 3 is 37 * 3 + 11 = 122 and is
  // read as 100, while byte 7 is 270, stored as 14, and stays.
  for (size_t i = 0; i < row.size(); ++i) row[i] = uint8_t(37 * i + 11);
  const auto expected = [&](int column) {
    if (column < 3 || column >= 14) return std::array<uint8_t, 4>{0, 0, 0, 0};
    const uint8_t* p = row.data() + 4 * (column - 3);
    return std::array<uint8_t, 4>{p[0], p[1], p[2], std::min<uint8_t>(p[3], 100)};
  };
  // The first list crosses both edges of the layer, the second lies wholly inside, and the third
  // repeats each column and runs out at 14.
  for (const std::vector<int>& columns :
       {std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, std::vector<int>{5, 6, 7, 8, 9, 10},
        std::vector<int>{4, 4, 5, 5, 6, 6, 13, 13, 14, 14}}) {
    // Filled with 0xEE, so the zeros expected outside the layer must really have been written.
    std::vector<uint8_t> out(4 * columns.size(), 0xEE);
    source.ReadPixels(row.data(), columns.data(), int(columns.size()), out.data());
    for (size_t i = 0; i < columns.size(); ++i) {
      const auto want = expected(columns[i]);
      EXPECT_TRUE(std::equal(want.begin(), want.end(), out.begin() + 4 * i)) << "column " << columns[i];
    }
    // The same columns of an 8-bit row (a mask): its bytes, 0 outside.
    LayerRowSource mask = source;
    // The same bytes are now one value per column, and values are not limited: column 6 reads byte
    // 3 and keeps its 122.
    mask.bitCount = 8;
    std::vector<uint8_t> values(columns.size(), 0xEE);
    mask.ReadValues(row.data(), columns.data(), int(columns.size()), values.data());
    for (size_t i = 0; i < columns.size(); ++i)
      EXPECT_EQ(values[i], columns[i] < 3 || columns[i] >= 14 ? 0 : row[size_t(columns[i] - 3)]) << columns[i];
  }
}

}  // namespace
}  // namespace lumaro::testing
