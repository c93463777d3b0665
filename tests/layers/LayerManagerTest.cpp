// Layer records and the list: buffers, attributes, the current layer and its
// repair, hit tests, content copies and the ways layers are made.
#include "LayersFixture.h"
#include "layers/LayerBuffer.h"
#include "layers/steps/DeleteLayerStep.h"

namespace lumaro::testing {
namespace {

using LayerManagerTest = LayersFixture;

// Copying through memcpy lets p point at any byte offset and keeps clear of the aliasing rules a
// cast pointer would break. The result has the host's byte order.
uint32_t Word(const uint8_t* p) {
  uint32_t value = 0;
  std::memcpy(&value, p, 4);
  return value;
}

// Each case ties the bit depth to two derived numbers: where the rows start (40 header bytes plus
// 4 bytes per palette entry) and how long a row is (rounded up to a multiple of 4 bytes).
TEST_F(LayerManagerTest, BuffersCarryHeaderPaletteAndRows) {
  struct Want {
    LayerType type;
    int bitCount;
    int width;
    uint32_t pixelOffset;
    uint32_t stride;
  };
  // Worked sizes: 5 pixels of 32 bits take 20 bytes and need no palette, so rows start at 40. The
  // text layer asks for 32 bits but gets the two-entry layout, 40 + 2 * 4 = 48, and 33 bits round
  // up to 8 bytes. Seven bits round up to 4 bytes. With 8 bits, 40 + 256 * 4 = 1064, and 5 bytes
  // round up to 8.
  for (const Want& want : {Want{LayerType::Pixel, 32, 5, 40, 20}, Want{LayerType::Text, 32, 33, 48, 8},
                           Want{LayerType::Curve, 1, 7, 48, 4}, Want{LayerType::Pixel, 8, 5, 1064, 8}}) {
    Layer layer;
    ASSERT_EQ(layer.AllocateLayer(store, want.width, 3, want.type, 7, want.bitCount), 1);
    EXPECT_EQ(layer.PixelOffset(), want.pixelOffset);
    EXPECT_EQ(layer.Stride(), want.stride);
    EXPECT_EQ(layer.GetBounds(), (CanvasRect{0, 0, want.width, 3}));
    // One view from the start of the block to the end of the third row, so the header, palette and
    // pixel reads below all stay inside it. The assertion stops the test before a failed view is
    // read.
    StoreView header = StoreView::OfBlock(store, layer.Block(), 0, want.pixelOffset + want.stride * 3);
    ASSERT_TRUE(header);
    const uint8_t* p = header.data();
    // The fields lie as in a Windows BITMAPINFOHEADER: its own size, width, height, then the low
    // bytes of the 16-bit plane count at 12 and of the bit depth at 14, and the image size at 20.
    EXPECT_EQ(Word(p), 40u);
    EXPECT_EQ(Word(p + 4), uint32_t(want.width));
    EXPECT_EQ(Word(p + 8), 3u);
    EXPECT_EQ(p[12], 1);
    // Compared with the layer's own depth rather than the requested one, because the text case
    // asks for 32 and does not get it.
    EXPECT_EQ(p[14], layer.bitCount);
    EXPECT_EQ(Word(p + 20), want.stride * 3);
    // A mask has two palette entries, black and white, and its rows must start cleared: a leftover
    // bit would count as a drawn point.
    if (layer.bitCount == 1) {
      EXPECT_EQ(Word(p + 40), 0u);
      EXPECT_EQ(Word(p + 44), 0x00FFFFFFu);
      for (uint32_t i = want.pixelOffset; i < want.pixelOffset + want.stride * 3; ++i) ASSERT_EQ(p[i], 0) << i;
    }
    if (layer.bitCount == 8) {
      // The 8-bit palette is a grey ramp. Entry 200 is 0xC8 in all three colour bytes, and its
      // offset is 40 + 4 * 200 = 840.
      EXPECT_EQ(Word(p + 40 + 4 * 200), 0x00C8C8C8u);
    }
    if (want.type == LayerType::Curve) {
      EXPECT_EQ(layer.filled, 1);
    }
  }
  // A negative width is refused before any block is taken, so the record still has block number 0.
  Layer refused;
  EXPECT_EQ(refused.AllocateLayer(store, -1, 3, LayerType::Pixel, 9, 32), 0);
  EXPECT_EQ(refused.Block(), 0u);
}

// Every attribute set here differs from its value after the release, so one that is not reset
// shows up. The used count proves that the block went back to the store.
TEST_F(LayerManagerTest, ReleaseFreesTheBlockAndResetsTheRecord) {
  const uint32_t before = store.GetUsedCount();
  Layer layer;
  layer.AllocateLayer(store, 4, 4, LayerType::Text, 12, 1);
  layer.text = QStringLiteral("文字");
  layer.SetPosition(3, 4);
  layer.SetOpacity(40);
  layer.linkCount = 2;
  EXPECT_EQ(store.GetUsedCount(), before + 1);
  layer.ReleaseBuffer();
  EXPECT_EQ(store.GetUsedCount(), before);
  // The id is the one thing checked here that survives a release; the type falls back to Empty and
  // opacity to 100, not 0.
  EXPECT_EQ(layer.id, 12);
  EXPECT_EQ(layer.type, LayerType::Empty);
  EXPECT_TRUE(layer.text.isEmpty());
  EXPECT_EQ(layer.GetBounds(), CanvasRect{});
  EXPECT_EQ(layer.x, 0);
  EXPECT_EQ(layer.GetOpacity(), 100);
  EXPECT_EQ(layer.linkCount, 0);
}

TEST_F(LayerManagerTest, AttributesPositionsOpacityFillAndCover) {
  LayerPtr layer = AddFilled(0, 0, 3, 2, 0x00332211, 0);
  // The setter clamps to 0-100 at both ends: 140 becomes 100 and -5 becomes 0.
  layer->SetOpacity(140);
  EXPECT_EQ(layer->GetOpacity(), 100);
  layer->SetOpacity(-5);
  EXPECT_EQ(layer->GetOpacity(), 0);
  layer->opacity = 300;  // a stored value out of range still reads clamped
  EXPECT_EQ(layer->GetOpacity(), 100);
  layer->ToggleVisible();
  EXPECT_EQ(layer->visible, 0);
  // A stored 5 toggles to 1, where a plain logical negation would give 0. Code that writes other
  // nonzero values must expect this.
  layer->visible = 5;
  layer->ToggleVisible();
  EXPECT_EQ(layer->visible, 1);

  layer->SetPosition(-1, 2);
  // The right and bottom edges are position plus size: -1 + 3 = 2 and 2 + 2 = 4.
  EXPECT_EQ(layer->GetBounds(), (CanvasRect{-1, 2, 2, 4}));
  layer->SetBounds(4, 5, 9, 9);
  EXPECT_EQ(layer->x, 4);
  EXPECT_EQ(layer->y, 5);
  // The points tested below rely on this position: the layer now covers canvas columns -1 to 1 and
  // rows 2 to 3.
  layer->SetPosition(-1, 2);

  layer->FillColor(0x00332211, 60, 55, true);
  EXPECT_EQ(layer->GetOpacity(), 55);
  // Colour bytes are stored from the third-lowest down to the lowest, so 0x00332211 lies in memory
  // as 33 22 11, followed by the coverage of 60. PixelAt takes canvas coordinates, so (1, 3) is
  // the layer's bottom right pixel.
  EXPECT_EQ(PixelAt(*layer, 1, 3), (std::array<uint8_t, 4>{0x33, 0x22, 0x11, 60}));
  EXPECT_EQ(layer->CoversPoint(1, 3), 1);
  EXPECT_EQ(layer->CoversPoint(2, 3), 0);  // right edge is exclusive
  // Coverage alone decides a hit on a pixel layer; the colour 9, 9, 9 does not count while the
  // fourth byte is 0.
  SetPixel(*layer, 0, 2, {9, 9, 9, 0});
  EXPECT_EQ(layer->CoversPoint(0, 2), 0);
  layer->visible = 0;
  EXPECT_EQ(layer->CoversPoint(1, 3), 0);

  // For a text layer a set mask bit plays the part of coverage, so clearing the buffer further
  // down removes the hit.
  LayerPtr text = AddMask(LayerType::Text, 0xFF, {{2, 1}});
  EXPECT_EQ(text->CoversPoint(2, 1), 1);
  EXPECT_EQ(text->CoversPoint(3, 1), 0);
  text->FillColor(0x00FFFFFF, 100, 30, false);  // not for text layers
  EXPECT_EQ(text->GetOpacity(), 100);
  text->ClearBuffer();
  EXPECT_EQ(text->CoversPoint(2, 1), 0);
}

TEST_F(LayerManagerTest, CurrentLayerRepairAndListCheck) {
  // Looking up the current layer of an empty list yields null and shows nothing: the first text
  // recorded belongs to the list check called after it.
  EXPECT_FALSE(manager.GetCurrentLayer());
  EXPECT_EQ(manager.CheckLayerList(), 0);
  EXPECT_EQ(prompt.texts, (QStringList{QStringLiteral("LayerManager::CheckLayerList() 没有sellayer"),
                                       QStringLiteral("程序内部出现错误! 1018")}));
  prompt.Reset();

  LayerPtr bottom = AddFilled(0, 0, 1, 1, 0, 100);
  LayerPtr top = AddFilled(0, 0, 1, 1, 0, 100);
  // Adding layers selects none of them. The index lookup just reports -1, while GetCurrentLayer
  // repairs the list by selecting the bottom layer and shows one code. The order of these two
  // calls matters, since the repair would hide the -1.
  EXPECT_EQ(manager.GetCurrentIndex(), -1);
  EXPECT_EQ(manager.GetCurrentLayer(), bottom);
  EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("程序内部出现错误! 1038")});
  EXPECT_EQ(bottom->selected, 1);
  EXPECT_EQ(manager.CheckLayerList(), 1);

  // This id makes the check fail without a prompt, although the selection is still in order.
  top->id = 10000;
  prompt.Reset();
  EXPECT_EQ(manager.CheckLayerList(), 0);
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(LayerManagerTest, SelectionAndLookups) {
  LayerPtr a = AddFilled(0, 0, 1, 1, 0, 100);
  LayerPtr b = AddFilled(0, 0, 1, 1, 0, 100);
  // The third argument reaches the host as the display request, and one selection refreshes the
  // palette and the view once each.
  EXPECT_EQ(manager.SelectLayer(*b, 1, 3), 1);
  EXPECT_EQ(host.displayRequest, 3);
  EXPECT_EQ(host.paletteRefreshes, 1);
  EXPECT_EQ(host.viewRefreshes, 1);
  EXPECT_EQ(manager.GetCurrentPosition(), 2);
  manager.SelectLayerAt(1);
  EXPECT_EQ(manager.GetCurrentLayer(), a);
  EXPECT_EQ(b->selected, 0);
  manager.SelectLayerAt(7);  // no such position: nothing changes
  EXPECT_EQ(manager.GetCurrentLayer(), a);
  EXPECT_EQ(manager.FindLayer(b->id), b);
  // Indexes count from 0 and positions from 1, both from the bottom: b is at index 1 and position
  // 2, and position 0 finds nothing.
  EXPECT_EQ(manager.IndexOfLayer(b->id), 1);
  EXPECT_FALSE(manager.GetLayerAt(0));

  // The selection mask is held apart from the list. ContainsLayer accepts it, yet the layer count
  // below leaves it out.
  manager.InstallSelection(manager.MakeLayer(1, 1, LayerType::Pixel, 8, false));
  EXPECT_EQ(manager.ContainsLayer(*manager.Selection()), 1);
  // The removed layer is handed back, and b still holds it, so it can be passed to ContainsLayer
  // afterwards.
  EXPECT_EQ(manager.RemoveLayer(b->id), b);
  EXPECT_EQ(manager.ContainsLayer(*b), 0);
  EXPECT_EQ(manager.GetLayerCount(), 1);
}

TEST_F(LayerManagerTest, HitTestPicksTheTopmostCoveringLayer) {
  // Rows follow the same rule without a scroll offset: canvas y = trunc((viewY - 10) / 2), so view
  // row 11 is canvas row 0.
  host.view = ViewGeometry{2.0, 1, 0, 10, 10};  // canvas x = 1 + trunc((viewX - 10) / 2)
  LayerPtr bottom = AddFilled(0, 0, 8, 6, 0, 100);
  LayerPtr middle = AddFilled(0, 0, 8, 6, 0, 100);
  LayerPtr top = AddFilled(0, 0, 8, 6, 0, 0);  // transparent
  // This is the top layer's one pixel with coverage. At other points the search passes through it
  // to the middle layer, which lies above the bottom one and so wins.
  SetPixel(*top, 5, 0, {1, 1, 1, 100});
  MakeCurrent(bottom);
  EXPECT_EQ(manager.HitTestLayers(17, 11), 1);  // canvas (4, 0): only the middle layer covers it
  EXPECT_EQ(manager.GetCurrentLayer(), middle);
  EXPECT_EQ(manager.HitTestLayers(17, 11), 0);  // already current
  EXPECT_EQ(manager.HitTestLayers(19, 11), 1);  // canvas (5, 0)
  EXPECT_EQ(manager.GetCurrentLayer(), top);
  EXPECT_EQ(manager.HitTestLayers(9, 11), 1);   // canvas (1, 0): trunc(-0.5) = 0, the middle layer
  EXPECT_EQ(manager.HitTestLayers(30, 11), 0);  // canvas (11, 0): outside
  EXPECT_EQ(manager.HitTestLayers(12, 0), 0);   // canvas (2, -5): outside
}

// Counts the calls instead of drawing, so the copy test can tell that a text or curve was rendered
// again.
class CountingRenderer : public LayerRenderer {
 public:
  void RenderText(Layer&) override { ++texts; }
  void RenderCurve(Layer&) override { ++curves; }
  int texts = 0;
  int curves = 0;
};

TEST_F(LayerManagerTest, CopyLayerContentByType) {
  CountingRenderer renderer;
  // The manager is given a plain pointer, so the renderer has to outlive the copies below.
  manager.SetRenderer(&renderer);
  LayerPtr pixel = AddFilled(2, 3, 3, 2, 0x00010203, 77, 45);
  LayerPtr other = AddFilled(0, 0, 3, 2, 0, 100);
  ASSERT_EQ(manager.CopyLayerContent(*other, *pixel), 1);
  // The copy also takes over the position, which is why canvas (2, 3) is now inside the other
  // layer and is its first pixel.
  EXPECT_EQ(PixelAt(*other, 2, 3), (std::array<uint8_t, 4>{1, 2, 3, 77}));
  EXPECT_EQ(other->x, 2);
  EXPECT_EQ(other->GetOpacity(), 45);

  LayerPtr small = AddFilled(0, 0, 2, 2, 0, 100);
  EXPECT_EQ(manager.CopyLayerContent(*small, *pixel), 0);
  LayerPtr text = AddMask(LayerType::Text, 0x123456, {});
  text->text = QStringLiteral("你好");
  text->faceName = {'S', 'o', 'n', 'g', 0};
  text->textX = 5;
  LayerPtr curve = AddMask(LayerType::Curve, 0x654321, {});
  curve->anchors = {CurveAnchor{1, 2, 3, 4, 5, 6, 1}};
  curve->closed = 1;
  // Neither text nor curve content fits into a pixel layer. Together with the size mismatch above
  // this gives three different codes, in call order.
  EXPECT_EQ(manager.CopyLayerContent(*pixel, *text), 0);
  EXPECT_EQ(manager.CopyLayerContent(*pixel, *curve), 0);
  EXPECT_EQ(prompt.texts,
            (QStringList{QStringLiteral("程序内部出现错误! 1031"), QStringLiteral("程序内部出现错误! 1030"),
                         QStringLiteral("程序内部出现错误! 1028")}));

  LayerPtr textCopy = manager.MakeLayer(8, 6, LayerType::Text, 1, false);
  ASSERT_EQ(manager.CopyLayerContent(*textCopy, *text), 1);
  EXPECT_EQ(textCopy->text, QStringLiteral("你好"));
  EXPECT_EQ(textCopy->faceName, text->faceName);
  EXPECT_EQ(textCopy->color, 0x123456u);
  EXPECT_EQ(textCopy->textX, 5);
  // Text and curve copies carry the record over and then render the target once.
  EXPECT_EQ(renderer.texts, 1);
  LayerPtr curveCopy = manager.MakeLayer(8, 6, LayerType::Curve, 1, false);
  // One anchor is already there, so the copy must end with 1 + 1 = 2; replacing the list would
  // leave 1.
  curveCopy->anchors = {CurveAnchor{}};
  ASSERT_EQ(manager.CopyLayerContent(*curveCopy, *curve), 1);
  EXPECT_EQ(curveCopy->anchors.size(), 2u);  // appended
  EXPECT_EQ(curveCopy->anchors.back(), curve->anchors[0]);
  EXPECT_EQ(curveCopy->closed, 1);
  EXPECT_EQ(renderer.curves, 1);
  // An Empty source counts as success for a target of another type. The temporary layer lives
  // until the end of the statement, so the reference to it stays valid.
  EXPECT_EQ(manager.CopyLayerContent(*pixel, *manager.MakeLayer(0, 0, LayerType::Empty, 32, false)), 1);
}

TEST_F(LayerManagerTest, MakingLayersTakesIdsSerialsAndPlaces) {
  ASSERT_EQ(manager.CreateBaseLayer(8, 6), 1);
  LayerPtr base = manager.GetCurrentLayer();
  EXPECT_EQ(base->id, 1);
  EXPECT_EQ(base->serial, 1);
  EXPECT_EQ(base->width, 8);
  ASSERT_TRUE(manager.DisplayLayer());
  // The display layer takes the next id but no serial, so LastSerial stays at 1 and the next
  // appended layer gets serial 2.
  EXPECT_EQ(manager.DisplayLayer()->id, 2);
  EXPECT_EQ(manager.DisplayLayer()->width, host.displayWidth);
  EXPECT_EQ(manager.LastSerial(), 1);

  LayerPtr appended = manager.AppendLayer(2, 2, LayerType::Pixel);
  EXPECT_EQ(appended->serial, 2);
  // Appending neither selects the layer nor records a step; pasting below does both.
  EXPECT_EQ(appended->selected, 0);
  EXPECT_TRUE(history.steps.empty());

  LayerPtr pasted = manager.InsertPastedLayer(3, 3, LayerType::Pixel);
  EXPECT_EQ(manager.IndexOfLayer(pasted->id), 1);  // directly above the current (bottom) layer
  EXPECT_EQ(manager.GetCurrentLayer(), pasted);
  EXPECT_EQ(pasted->bitCount, 32);
  ASSERT_EQ(history.steps.size(), 1u);
  // The step holds index 0, the place of the layer that was current, while the pasted layer itself
  // sits at 1.
  EXPECT_EQ(history.steps[0]->Index(), 0);
  EXPECT_EQ(history.steps[0]->Name(), QStringLiteral("粘贴"));
  history.UndoNewest(manager);  // undone as an inserted layer
  EXPECT_EQ(manager.IndexOfLayer(pasted->id), -1);
}

TEST_F(LayerManagerTest, ABufferLivesAsLongAsItsLastHolder) {
  const uint32_t before = store.GetUsedCount();
  manager.CreateBaseLayer(8, 6);
  LayerPtr kept = manager.AppendLayer(4, 4, LayerType::Pixel);
  // The step shares ownership of the layer. After the reset and the clearing of the list it is the
  // last holder.
  history.steps.push_back(std::make_unique<DeleteLayerStep>(kept, 1));
  kept.reset();
  manager.ClearAllLayers();
  EXPECT_EQ(manager.GetLayerCount(), 0);
  EXPECT_FALSE(manager.DisplayLayer());
  EXPECT_EQ(store.GetUsedCount(), before + 1);  // the history still holds one layer
  history.steps.clear();
  EXPECT_EQ(store.GetUsedCount(), before);
  EXPECT_EQ(store.CheckFile(), 1);
}

// Nothing in this test fills the table, so it must be ready once the fixture is set up. Equal
// neighbours are allowed, a fall is not.
TEST_F(LayerManagerTest, ResetPreparesTheEasingTable) {
  EXPECT_EQ(manager.Easing()[0], 0.0);
  for (int k = 1; k < 100; ++k) EXPECT_LE(manager.Easing()[k - 1], manager.Easing()[k]) << k;
  EXPECT_GT(manager.Easing()[99], 0.9);
}

}  // namespace
}  // namespace lumaro::testing
