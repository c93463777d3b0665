// The adjustments on a document: preview, commit, cancel and undo.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <vector>

#include "../selection/SelectionFixture.h"
#include "adjust/ImageProcessor.h"
#include "platform/FrameServices.h"
#include "platform/RandomNumbers.h"
#include "layers/CurrentLayerSource.h"
#include "selection/SelectionCommands.h"
#include "workspace/Workspace.h"

namespace lumaro::testing {
namespace {

// Tests on this fixture save the layer handle, its pixels and the history rows, drive the
// processor, then compare. The handle tells whether the layer object was replaced, the bytes
// whether its picture changed; the two can differ.
class ImageProcessorTest : public SelectionFixture {
 protected:
  // Looked up on each call instead of being kept, so it belongs to whatever document Doc() returns
  // at that moment.
  ImageProcessor& Processor() { return workspace.Adjustments(Doc()); }
  LayerPtr Current() { return Doc().Layers().GetCurrentLayer(); }

  // Colours that differ from pixel to pixel, a few transparent and half covered ones.
  void FillPattern() {
    Layer& layer = *Current();
    for (int y = 0; y < Doc().Height(); ++y)
      for (int x = 0; x < Doc().Width(); ++x) {
        // The diagonal test comes first: (5, 0) gets 50 and (1, 0) gets 100, but (5, 4) gets 0
        // although 5 is a multiple of 5.
        const uint8_t alpha = (x + y) % 9 == 0 ? 0 : x % 5 == 0 ? 50 : 100;
        // Bytes are blue, green, red and coverage in percent. The casts follow % 256, so large
        // products wrap: (1, 0) becomes 37, 22, 91.
        SetPixel(layer, x, y,
                 {uint8_t((x * 37 + y * 11) % 256), uint8_t((x * 5 + y * 53 + 17) % 256),
                  uint8_t((x * x + y * 7 + 90) % 256), alpha});
      }
  }
  // Walks the document's area and not the layer's own rectangle, so results stay comparable when a
  // blur changes the layer's bounds. The order, row by row with four bytes per pixel, matches
  // PreviewPixels.
  std::vector<uint8_t> LayerPixels() {
    std::vector<uint8_t> out;
    const LayerPtr layer = Current();
    for (int y = 0; y < Doc().Height(); ++y)
      for (int x = 0; x < Doc().Width(); ++x) {
        const auto p = PixelAt(*layer, x, y);
        out.insert(out.end(), p.begin(), p.end());
      }
    return out;
  }
  // What the canvas shows in the current layer's place, at zoom 1.
  std::vector<uint8_t> PreviewPixels() {
    const auto source = Doc().display.previewSource;
    // ASSERT_TRUE would not compile in a function that returns a value, so the failure is recorded
    // here and an empty vector returned before the null source is used.
    EXPECT_TRUE(source);
    if (!source) return {};
    const int width = Doc().Width();
    std::vector<int> columns(static_cast<size_t>(width));
    // ReadRow takes a list of source columns; 0, 1, 2 ... asks for each document column once,
    // which is what zoom 1 needs.
    std::iota(columns.begin(), columns.end(), 0);
    std::vector<uint8_t> out(size_t(width) * size_t(Doc().Height()) * 4);
    for (int y = 0; y < Doc().Height(); ++y) source->ReadRow(y, columns.data(), width, out.data() + size_t(y) * width * 4);
    return out;
  }
  // The layer, its pixels and the history as they were, with no preview
  // left and no adjustment running.
  void ExpectUntouched(const LayerPtr& before, const std::vector<uint8_t>& original, const QStringList& rows) {
    // Compares handles, so a layer replaced by an identical copy fails here even though the pixel
    // check below would pass.
    EXPECT_EQ(Current(), before);
    EXPECT_EQ(LayerPixels(), original);
    EXPECT_EQ(Doc().HistoryRows(), rows);
    EXPECT_FALSE(Doc().display.previewSource);
    EXPECT_EQ(workspace.toolHost.animatedOutline.load(), 1);
    EXPECT_FALSE(Processor().Active());
  }
  void FeatheredSelection() {
    Install({5, 4, 35, 26}, {100});
    ASSERT_TRUE(FeatherSelection(Doc(), 4));
    // A value strictly between 0 and 100 just inside the corner shows that the feathering took
    // effect, so the tests do mix old and new colours. A failed ASSERT leaves this helper but not
    // the calling test.
    ASSERT_GT(Value(6, 5), 0);
    ASSERT_LT(Value(6, 5), 100);
  }
};

// An adjustment as its dialog drives it.
struct Adjustment {
  // UTF-8 text of the row that a commit adds to the history; it also labels failures.
  const char* history;
  // The order is begin, preview, finish. A begin that returned true has to be followed by a
  // finish, whether to commit or to cancel, or the adjustment stays active.
  std::function<bool(ImageProcessor&, ImageDocument&)> begin;
  std::function<void(ImageProcessor&)> preview;
  // apply 1 commits and 0 cancels. The result is true for a commit that took place, and false for
  // a cancel or a stopped commit.
  std::function<bool(ImageProcessor&, int apply)> finish;
};

// Preview and finish of an entry use the same settings, which is what lets a test compare their
// pixels. The settings must not be neutral, since the commit test expects the picture to change.
std::vector<Adjustment> Adjustments() {
  const LevelsSettings levels{20, 100, 230, 10, 240};
  ToneTable curve{};
  // A falling curve from 255 at level 0 to 128 at level 255 (255 - 127), so every value stays
  // within a byte.
  for (int v = 0; v < 256; ++v) curve[size_t(v)] = 255 - v / 2;
  const ColorBalanceSettings balance{60, -30, 20, false};
  const ShadowsHighlightsSettings shadows{70, 20, 5};
  // The lambdas that use the settings capture them by value because they outlive this function's
  // locals; a reference capture would dangle as soon as the list is returned.
  return {
      {"色阶", [](ImageProcessor& p, ImageDocument& d) { return p.BeginLevels(d); },
       [=](ImageProcessor& p) { p.PreviewLevels(levels); },
       [=](ImageProcessor& p, int apply) { return p.FinishLevels(apply, levels); }},
      {"曲线", [](ImageProcessor& p, ImageDocument& d) { return p.BeginCurves(d); },
       [=](ImageProcessor& p) { p.PreviewCurves(curve); },
       [=](ImageProcessor& p, int apply) { return p.FinishCurves(apply, curve); }},
      {"亮度对比度", [](ImageProcessor& p, ImageDocument& d) { return p.BeginBrightnessContrast(d); },
       [](ImageProcessor& p) { p.PreviewBrightnessContrast(30, 40); },
       [](ImageProcessor& p, int apply) { return p.FinishBrightnessContrast(apply, 30, 40); }},
      {"色彩平衡", [](ImageProcessor& p, ImageDocument& d) { return p.BeginColorBalance(d); },
       [=](ImageProcessor& p) { p.PreviewColorBalance(balance); },
       [=](ImageProcessor& p, int apply) { return p.FinishColorBalance(apply, balance); }},
      {"饱和度", [](ImageProcessor& p, ImageDocument& d) { return p.BeginSaturation(d); },
       [](ImageProcessor& p) { p.PreviewSaturation(70); },
       [](ImageProcessor& p, int apply) { return p.FinishSaturation(apply, 70); }},
      {"暗部高光", [](ImageProcessor& p, ImageDocument& d) { return p.BeginShadowsHighlights(d); },
       [=](ImageProcessor& p) { p.PreviewShadowsHighlights(shadows); },
       [=](ImageProcessor& p, int apply) { return p.FinishShadowsHighlights(apply, shadows); }},
  };
}

// The filters with a dialog (add noise draws new noise for the commit, so
// its preview is not the commit's).
std::vector<Adjustment> Filters() {
  // Blur is listed at two positions, 7 and 13. Both write the same history row, so the same text
  // is expected twice.
  return {
      {"模糊", [](ImageProcessor& p, ImageDocument& d) { return p.BeginBlur(d); },
       [](ImageProcessor& p) { p.PreviewBlur(7); }, [](ImageProcessor& p, int apply) { return p.FinishBlur(apply, 7); }},
      {"模糊", [](ImageProcessor& p, ImageDocument& d) { return p.BeginBlur(d); },
       [](ImageProcessor& p) { p.PreviewBlur(13); },
       [](ImageProcessor& p, int apply) { return p.FinishBlur(apply, 13); }},
      {"锐化清晰", [](ImageProcessor& p, ImageDocument& d) { return p.BeginSharpen(d); },
       [](ImageProcessor& p) { p.PreviewSharpen(60, 3); },
       [](ImageProcessor& p, int apply) { return p.FinishSharpen(apply, 60, 3); }},
      {"马塞克滤镜", [](ImageProcessor& p, ImageDocument& d) { return p.BeginMosaic(d); },
       [](ImageProcessor& p) { p.PreviewMosaic(6); },
       [](ImageProcessor& p, int apply) { return p.FinishMosaic(apply, 6); }},
  };
}

std::vector<Adjustment> AdjustmentsAndFilters() {
  std::vector<Adjustment> all = Adjustments();
  // The range-for keeps the temporary list alive until the loop ends, and nobody reads it
  // afterwards, so its entries can be moved out.
  for (Adjustment& filter : Filters()) all.push_back(std::move(filter));
  return all;
}

TEST_F(ImageProcessorTest, PreviewShowsWhatTheCommitStoresAndUndoRestoresTheLayer) {
  for (const bool feathered : {false, true}) {
    for (const Adjustment& adjustment : AdjustmentsAndFilters()) {
      SCOPED_TRACE(std::string(adjustment.history) + (feathered ? " feathered" : ""));
      // Made and filled again in each round, so that the commit of one adjustment is not the
      // starting picture of the next.
      Make(40, 30);
      FillPattern();
      if (feathered) FeatheredSelection();
      const LayerPtr before = Current();
      const std::vector<uint8_t> original = LayerPixels();

      ASSERT_TRUE(adjustment.begin(Processor(), Doc()));
      // The outline's animation is off while an adjustment runs; ending it, by commit or cancel,
      // has to set this back to 1.
      EXPECT_EQ(workspace.toolHost.animatedOutline.load(), 0);
      adjustment.preview(Processor());
      // Has to be read before finish, which drops the preview source.
      const std::vector<uint8_t> preview = PreviewPixels();
      ASSERT_TRUE(adjustment.finish(Processor(), 1));

      EXPECT_EQ(workspace.toolHost.animatedOutline.load(), 1);
      EXPECT_FALSE(Doc().display.previewSource);
      // The commit puts a new layer object in place and does not write into the old one. That
      // leaves the old one intact for undo, which brings back the very same object.
      EXPECT_NE(Current(), before);
      EXPECT_EQ(LastRow(), QString::fromUtf8(adjustment.history));
      EXPECT_EQ(LastCode(), 0);  // the layer's change, not the selection's
      const std::vector<uint8_t> committed = LayerPixels();
      EXPECT_EQ(committed, preview);
      // Without this, an adjustment that did nothing in both preview and commit would pass the
      // comparison above.
      EXPECT_NE(committed, original);

      Undo();
      EXPECT_EQ(Current(), before);
      EXPECT_EQ(LayerPixels(), original);
    }
  }
}

TEST_F(ImageProcessorTest, CancelLeavesLayerAndHistoryUntouched) {
  FillPattern();
  FeatheredSelection();
  const LayerPtr before = Current();
  const std::vector<uint8_t> original = LayerPixels();
  // Taken after the feathering, so the selection's own rows are part of the expected state.
  const QStringList rows = Doc().HistoryRows();
  // One document serves all the rounds: whatever a cancelled adjustment left behind would show in
  // the check that follows it.
  for (const Adjustment& adjustment : AdjustmentsAndFilters()) {
    SCOPED_TRACE(adjustment.history);
    ASSERT_TRUE(adjustment.begin(Processor(), Doc()));
    adjustment.preview(Processor());
    EXPECT_FALSE(adjustment.finish(Processor(), 0));
    ExpectUntouched(before, original, rows);
  }
}

// A frame whose long work is asked to stop before it starts, as Esc pressed
// at once does: the work runs, gives up, and the frame reports it stopped.
class StoppingFrame : public FrameServices {
 public:
  WorkEnd RunLongWork(const std::function<void(const WorkStop& stop)>& work) override {
    WorkStop stop;
    // Requested before the work is called, so the work finds the stop at its first look, with no
    // dependence on timing.
    stop.Request();
    work(stop);
    // Counted after the work has returned, so the number shows that it was really run and came
    // back.
    ++runs;
    return WorkEnd::Stopped;
  }
  int runs = 0;
};

TEST_F(ImageProcessorTest, AStoppedCommitLeavesLayerAndHistoryUntouched) {
  StoppingFrame frame;
  workspace.SetFrame(&frame);
  FillPattern();
  const LayerPtr before = Current();
  const std::vector<uint8_t> original = LayerPixels();
  const QStringList rows = Doc().HistoryRows();
  // Called after each command, so a failure names the first command that left a change behind.
  const auto unchanged = [&](const char* what) {
    SCOPED_TRACE(what);
    ExpectUntouched(before, original, rows);
  };
  for (const Adjustment& adjustment : AdjustmentsAndFilters()) {
    ASSERT_TRUE(adjustment.begin(Processor(), Doc()));
    adjustment.preview(Processor());
    EXPECT_FALSE(adjustment.finish(Processor(), 1));
    unchanged(adjustment.history);
  }
  // Invert has no dialog, so there is no begin or finish; a stop must still make it return false
  // and leave the layer alone.
  EXPECT_FALSE(Processor().Invert(Doc()));
  unchanged("反色");
  for (const NoiseReduction kind : {NoiseReduction::Fine, NoiseReduction::Medium, NoiseReduction::Coarse}) {
    EXPECT_FALSE(Processor().ReduceNoise(Doc(), kind));
    unchanged("noise reduction");
  }
  // One run for each finish, none for a preview, and four more for Invert and the three noise
  // reductions: 10 + 4 = 14.
  EXPECT_EQ(frame.runs, int(AdjustmentsAndFilters().size()) + 4);
  // The frame is a local of this test while the workspace belongs to the fixture and lives longer,
  // so the pointer is cleared before the frame goes.
  workspace.SetFrame(nullptr);
}

TEST_F(ImageProcessorTest, ImmediateCommands) {
  Make(2, 1);
  SetPixel(*Current(), 0, 0, {10, 20, 30, 100});
  SetPixel(*Current(), 1, 0, {0, 128, 255, 0});
  ASSERT_TRUE(Processor().Desaturate(Doc()));
  EXPECT_EQ(LastRow(), QStringLiteral("去色"));
  // The mean (10 + 20 + 30) / 3 = 20 goes into all three colours and coverage stays. The pixel
  // with coverage 0 keeps its hidden colours.
  EXPECT_EQ(PixelAt(*Current(), 0, 0), (std::array<uint8_t, 4>{20, 20, 20, 100}));
  EXPECT_EQ(PixelAt(*Current(), 1, 0), (std::array<uint8_t, 4>{0, 128, 255, 0}));
  ASSERT_TRUE(Processor().Invert(Doc()));
  EXPECT_EQ(LastRow(), QStringLiteral("反色"));
  // Invert works on the desaturated result: 255 - 20 = 235.
  EXPECT_EQ(PixelAt(*Current(), 0, 0), (std::array<uint8_t, 4>{235, 235, 235, 100}));
}

TEST_F(ImageProcessorTest, OnlyPixelLayersAreAdjusted) {
  ASSERT_TRUE(Doc().Layers().NewLayer());  // an empty layer becomes current
  // Read after NewLayer, so that a row added by creating the layer is not taken for a change by
  // the refused commands.
  const QStringList rows = Doc().HistoryRows();
  EXPECT_FALSE(ImageProcessor::CanAdjust(Doc()));
  EXPECT_FALSE(Processor().BeginLevels(Doc()));
  EXPECT_FALSE(Processor().Active());
  EXPECT_FALSE(Processor().Invert(Doc()));
  EXPECT_EQ(Doc().HistoryRows(), rows);
}

TEST_F(ImageProcessorTest, HistogramsCountEveryStepRow) {
  // Width 1025: rows 0 and 2 from the bottom are counted, the middle row not.
  Make(1025, 3);
  for (int x = 0; x < 1025; ++x) SetPixel(*Current(), x, 1, {77, 77, 77, 100});
  ASSERT_TRUE(Processor().BeginLevels(Doc()));
  // Had the middle row been counted, this would be 3 * 1025 = 3075.
  EXPECT_EQ(Processor().HistSum()[77], 0);
  EXPECT_EQ(Processor().HistRed()[255], 2 * 1025);
  // The sum histogram counts each pixel once per colour channel, hence three times the red count:
  // 6150.
  EXPECT_EQ(Processor().HistSum()[255], 3 * 2 * 1025);
  EXPECT_EQ(Processor().Lut()[100], 100);
  // Cancels, so that the next BeginLevels starts with no adjustment running.
  Processor().FinishLevels(0, {});

  // Fewer than 86 pixels: the mean is 0 (no bars), never a division.
  Make(9, 9);
  ASSERT_TRUE(Processor().BeginLevels(Doc()));
  // 81 pixels give 243 counts over 256 levels, less than one per level, so the whole-number mean
  // is 0.
  EXPECT_EQ(Processor().HistogramMean(), 0);
  Processor().FinishLevels(0, {});
}

TEST_F(ImageProcessorTest, ShadowsHighlightsStretchesWithBothAmountsZero) {
  // 2400 counts: a thousandth is 2, so the two levels are the ends.
  Make(40, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      // The border lies at an even column on purpose. With every second pixel sampled, column 9
      // shows sample 8 (50) and column 10 its own (150); a border at 9 would make preview and
      // commit differ there.
      const uint8_t v = x < 10 ? 50 : 150;
      SetPixel(*Current(), x, y, {v, v, v, 100});
    }
  // At zoom 0.5 the preview samples every second pixel and shows each
  // pixel's nearest sample to its upper left; here that is the same value.
  Doc().display.zoom = 0.5f;
  ASSERT_TRUE(Processor().BeginShadowsHighlights(Doc()));
  Processor().PreviewShadowsHighlights({0, 0, 30});
  const std::vector<uint8_t> preview = PreviewPixels();
  ASSERT_TRUE(Processor().FinishShadowsHighlights(1, {0, 0, 30}));
  // Zero amounts are not a neutral setting: the stretch still runs and maps 50 to 0 and 150 to
  // 255.
  EXPECT_EQ(PixelAt(*Current(), 3, 4), (std::array<uint8_t, 4>{0, 0, 0, 100}));
  EXPECT_EQ(PixelAt(*Current(), 35, 4), (std::array<uint8_t, 4>{255, 255, 255, 100}));
  EXPECT_EQ(preview, LayerPixels());
}

TEST_F(ImageProcessorTest, BoxBlurGrowsTheLayerWithinThePicture) {
  // A 10 x 10 layer at (3, 3) in a 20 x 16 picture: position 11 (radius 1)
  // makes it 12 x 12 with coverage falling off at the new border.
  Make(20, 16);
  ASSERT_TRUE(Doc().Layers().NewLayer());
  ASSERT_TRUE(Doc().ChangeLayers([](LayerManager& layers) {
    // The edges are left, top, right and bottom, the last two exclusive: 3 to 13 is 10 pixels. If
    // the edit can't begin, returning false makes the ASSERT around it stop the test.
    LayerPtr layer = layers.BeginEditRect(3, 3, 13, 13, LayerType::Pixel);
    if (!layer) return false;
    layer->FillColor(0x00102030u, 100, 100, false);
    layers.EndEdit(1, QStringLiteral("fill"));
    return true;
  }));
  ASSERT_TRUE(Processor().BeginBlur(Doc()));
  ASSERT_TRUE(Processor().FinishBlur(1, 11));
  const LayerPtr grown = Current();
  EXPECT_EQ((CanvasRect{grown->x, grown->y, grown->x + grown->width, grown->y + grown->height}),
            (CanvasRect{2, 2, 14, 14}));
  // Fits a 3 x 3 window clipped to the grown layer: at the corner it holds 4 pixels, one of them
  // covered, so 100 / 4 = 25. The colour is not diluted by the empty border.
  EXPECT_EQ(PixelAt(*grown, 2, 2), (std::array<uint8_t, 4>{0x10, 0x20, 0x30, 25}));
  EXPECT_EQ(PixelAt(*grown, 8, 8), (std::array<uint8_t, 4>{0x10, 0x20, 0x30, 100}));
  EXPECT_EQ(LastRow(), QStringLiteral("模糊"));
}

TEST_F(ImageProcessorTest, NoiseAmountZeroChangesNothingAndASeedRepeatsTheNoise) {
  Make(30, 20);
  FillPattern();
  const std::vector<uint8_t> original = LayerPixels();
  ASSERT_TRUE(Processor().BeginAddNoise(Doc(), LibraryRandomNumbers(), 5));
  Processor().PreviewAddNoise(0, false);
  ASSERT_TRUE(Processor().FinishAddNoise(1, 0, false));
  // Amount 0 is still a commit and adds its row, although no pixel changes.
  EXPECT_EQ(LastRow(), QStringLiteral("添加杂色"));
  EXPECT_EQ(LayerPixels(), original);
  std::vector<std::vector<uint8_t>> results;
  for (int run = 0; run < 2; ++run) {
    // The first pass takes back the amount 0 commit, the second the first noisy one, so both runs
    // start from the original pixels.
    Undo();
    ASSERT_TRUE(Processor().BeginAddNoise(Doc(), LibraryRandomNumbers(), 5));
    ASSERT_TRUE(Processor().FinishAddNoise(1, 40, true));
    results.push_back(LayerPixels());
  }
  EXPECT_EQ(results[0], results[1]);
  EXPECT_NE(results[0], original);
}

TEST_F(ImageProcessorTest, NoiseReductionCommands) {
  // A speck of red 210 in (10, 10, 10): the medium filter sets its red to 14.
  Make(41, 41);
  for (int y = 0; y < 41; ++y)
    for (int x = 0; x < 41; ++x) SetPixel(*Current(), x, y, {10, 10, 10, 100});
  SetPixel(*Current(), 20, 20, {10, 10, 210, 100});
  ASSERT_TRUE(Processor().ReduceNoise(Doc(), NoiseReduction::Medium));
  EXPECT_EQ(LastRow(), QStringLiteral("减少中等杂点"));
  EXPECT_EQ(PixelAt(*Current(), 20, 20), (std::array<uint8_t, 4>{10, 10, 14, 100}));
  // Brings back the layer with the speck; the next SetPixel then overwrites that same pixel for
  // the fine filter.
  Undo();
  // The fine filter replaces a red (200, 0, 0) speck that differs in every channel.
  SetPixel(*Current(), 20, 20, {0, 0, 200, 100});
  ASSERT_TRUE(Processor().ReduceNoise(Doc(), NoiseReduction::Fine));
  EXPECT_EQ(LastRow(), QStringLiteral("减少细杂点"));
  EXPECT_EQ(PixelAt(*Current(), 20, 20), (std::array<uint8_t, 4>{10, 10, 10, 100}));
  EXPECT_EQ(workspace.toolHost.animatedOutline.load(), 1);
}

TEST_F(ImageProcessorTest, LargeLayersAskBeforeTheTwoBlurFilters) {
  Make(2237, 2236);  // 5,001,932 pixels
  const QStringList rows = Doc().HistoryRows();
  // The answer has to be planned before the command, which asks while it runs. No makes it return
  // false without a history row.
  prompt.Plan(kAnswerNo);
  EXPECT_FALSE(Processor().ReduceNoise(Doc(), NoiseReduction::Coarse));
  EXPECT_TRUE(prompt.Saw(QStringLiteral("因图层比较大，需要处理较长时间，是否继续？")));
  EXPECT_EQ(Doc().HistoryRows(), rows);
  // The speck filter never asks.
  prompt.Reset();
  Make(20, 10);
  EXPECT_TRUE(Processor().ReduceNoise(Doc(), NoiseReduction::Grey));
  EXPECT_TRUE(prompt.texts.isEmpty());
}

}  // namespace
}  // namespace lumaro::testing
