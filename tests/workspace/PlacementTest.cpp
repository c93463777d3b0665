// Placement of document windows, the tilings, the main window brought back
// on the screen, and the brush-size keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/BrushSizeKeys.h"
#include "workspace/ChildPlacement.h"
#include "workspace/DialogPositions.h"
#include "workspace/FramePlacement.h"
#include "app/MdiDoubleClick.h"

namespace lumaro::testing {
namespace {

struct PlacementCase {
  const char* name;
  ClientArea client;
  int screenWidth;
  int palettesShown;
  PlacementParameters expected;  // counters 0
};

const PlacementCase kPlacements[] = {
    // w = max(960, 1446) = 1446; h = 1084 does not fit 1000 rows: the height
    // is 940 and the rows step within the 60 left, (1000 - 940 - 5) / 13 = 4.
    {"FullHdHidden", {0, 0, 1920, 1000}, 1920, 0, {5, 0, 0, 58, 4, 1446, 940}},
    // Palettes shown and 1446 < 1920 - 324: 100 left, 224 right are kept free.
    {"FullHdPalettes", {0, 0, 1920, 1000}, 1920, 1, {105, 0, 0, 17, 4, 1446, 940}},
    // w = 806, h = 604 fits 700: rows (700 - 604 - 60) / 13 = 2.
    {"SmallScreenHidden", {0, 0, 1280, 700}, 1280, 0, {5, 0, 0, 58, 2, 806, 604}},
    {"SmallScreenPalettes", {0, 0, 1280, 700}, 1280, 1, {105, 0, 0, 17, 2, 806, 604}},
    // A client narrower than w: the window takes the client less 10, no columns.
    {"NarrowClient", {0, 0, 800, 500}, 1920, 1, {5, 0, 0, 0, 4, 790, 440}},
    // h fits, but by less than 60 rows: the rows the area holds, (640 - 604 - 5) / 13 = 2.
    {"BarelyTaller", {0, 0, 1280, 640}, 1280, 0, {5, 0, 0, 58, 2, 806, 604}},
    {"JustTaller", {0, 0, 1280, 610}, 1280, 0, {5, 0, 0, 58, 0, 806, 604}},
};

TEST(Placement, ParametersFollowClientScreenAndPalettes) {
  for (const PlacementCase& c : kPlacements) {
    const PlacementParameters p = ComputePlacement(c.client, c.screenWidth, c.palettesShown);
    EXPECT_EQ(p.xOrigin, c.expected.xOrigin) << c.name;
    EXPECT_EQ(p.columnLimit, c.expected.columnLimit) << c.name;
    EXPECT_EQ(p.rowLimit, c.expected.rowLimit) << c.name;
    EXPECT_EQ(p.width, c.expected.width) << c.name;
    EXPECT_EQ(p.height, c.expected.height) << c.name;
    EXPECT_EQ(p.column, 0) << c.name;
    EXPECT_EQ(p.row, 0) << c.name;
  }
}

TEST(Placement, CascadeStepsUntilEachLimit) {
  PlacementParameters p = ComputePlacement({0, 0, 1280, 700}, 1280, 0);  // column limit 58, row limit 2
  p.column = 7;                                                         // cascading starts afresh
  const std::vector<WindowRect> rects = CascadeRects(p, 5);
  ASSERT_EQ(rects.size(), 5u);
  EXPECT_EQ(rects[0], (WindowRect{5, 5, 806, 604}));
  EXPECT_EQ(rects[1], (WindowRect{13, 18, 806, 604}));
  EXPECT_EQ(rects[2], (WindowRect{21, 31, 806, 604}));
  EXPECT_EQ(rects[3], (WindowRect{29, 31, 806, 604}));  // the row stays at its limit
  EXPECT_EQ(rects[4], (WindowRect{37, 31, 806, 604}));

  PlacementParameters narrow = ComputePlacement({0, 0, 800, 500}, 1920, 0);  // rows only
  const std::vector<WindowRect> down = CascadeRects(narrow, 6);
  for (size_t i = 0; i < down.size(); ++i)
    EXPECT_EQ(down[i], (WindowRect{5, 5 + 13 * int(std::min<size_t>(i, 4)), 790, 440})) << i;
}

TEST(Placement, RecomputedPlacesGoOnWhileWindowsAreOpen) {
  const ClientArea small{0, 0, 1280, 700};  // column limit 58, row limit 2
  const ClientArea narrow{0, 0, 800, 500};  // no column steps, row limit 4
  PlacementParameters at7x1 = ComputePlacement(small, 1280, 0);
  at7x1.column = 7;
  at7x1.row = 1;
  PlacementParameters beyond = at7x1;
  beyond.column = 70;
  beyond.row = 5;
  const struct {
    const char* name;
    PlacementParameters current;
    ClientArea client;
    bool windowsOpen;
    WindowRect expected;
  } cases[] = {
      {"NothingYet", {}, small, false, {5, 5, 806, 604}},
      {"CarriedOn", at7x1, small, true, {61, 18, 806, 604}},
      {"NoWindowStartsAfresh", at7x1, small, false, {5, 5, 806, 604}},
      {"HeldWithinTheLimits", beyond, small, true, {469, 31, 806, 604}},
      {"SmallerClientNoColumns", at7x1, narrow, true, {5, 18, 790, 440}},
  };
  for (const auto& c : cases) {
    PlacementParameters p = RecomputePlacement(c.current, c.client, 1280, 0, c.windowsOpen);
    EXPECT_EQ(PlacementRect(p), c.expected) << c.name;
    EXPECT_EQ(p.columnLimit, ComputePlacement(c.client, 1280, 0).columnLimit) << c.name;
  }
  // Each window opened after another lands one step further.
  PlacementParameters p = RecomputePlacement({}, small, 1280, 0, false);
  const WindowRect first = PlacementRect(p);
  AdvancePlacement(p);
  p = RecomputePlacement(p, small, 1280, 0, true);
  EXPECT_EQ(PlacementRect(p), (WindowRect{first.x + 8, first.y + 13, first.width, first.height}));
}

struct TileCase {
  int count;
  TileGrid horizontal;
  TileGrid vertical;
};

TEST(Tiling, GridTable) {
  const TileCase cases[] = {{1, {1, 1}, {1, 1}},  {2, {2, 1}, {1, 2}},  {4, {2, 2}, {2, 2}},  {5, {3, 2}, {2, 3}},
                            {9, {3, 3}, {3, 3}},  {12, {4, 3}, {3, 4}}, {17, {5, 4}, {4, 5}}, {30, {6, 5}, {5, 6}},
                            {43, {7, 7}, {7, 7}}, {56, {8, 7}, {7, 8}}, {64, {8, 8}, {8, 8}}, {65, {9, 9}, {9, 9}},
                            {99, {10, 10}, {10, 10}}};
  for (const TileCase& c : cases) {
    EXPECT_EQ(TilingGrid(c.count, TileDirection::Horizontal), c.horizontal) << c.count;
    EXPECT_EQ(TilingGrid(c.count, TileDirection::Vertical), c.vertical) << c.count;
  }
}

struct TileRectCase {
  const char* name;
  ClientArea client;
  int screenWidth;
  int palettesShown;
  int count;
  TileDirection direction;
  WindowRect first;
  WindowRect last;
};

const TileRectCase kTiles[] = {
    {"OneWindow", {0, 0, 1920, 1000}, 1920, 0, 1, TileDirection::Horizontal, {0, 5, 1910, 940}, {0, 5, 1910, 940}},
    {"TwoSideBySide", {0, 0, 1920, 1000}, 1920, 0, 2, TileDirection::Horizontal, {0, 5, 955, 940}, {955, 5, 955, 940}},
    {"TwoStacked", {0, 0, 1920, 1000}, 1920, 0, 2, TileDirection::Vertical, {0, 5, 1910, 470}, {0, 475, 1910, 470}},
    {"FiveHorizontal", {0, 0, 1920, 1000}, 1920, 0, 5, TileDirection::Horizontal, {0, 5, 636, 470}, {636, 475, 636, 470}},
    {"FiveVertical", {0, 0, 1920, 1000}, 1920, 0, 5, TileDirection::Vertical, {0, 5, 955, 313}, {0, 631, 955, 313}},
    // Palettes shown and 1920 - 150 < 1920: the area runs from 100 to 1696.
    {"FivePalettes", {0, 0, 1920, 1000}, 1920, 1, 5, TileDirection::Horizontal, {100, 5, 528, 470}, {628, 475, 528, 470}},
    // A client no wider than the screen less 150 keeps its whole width.
    {"FivePalettesSmallClient", {0, 0, 1200, 800}, 1920, 1, 5, TileDirection::Horizontal, {0, 5, 396, 370}, {396, 375, 396, 370}},
    {"SeventeenHorizontal", {0, 0, 1920, 1000}, 1920, 0, 17, TileDirection::Horizontal, {0, 5, 382, 235}, {382, 710, 382, 235}},
    {"SeventeenVertical", {0, 0, 1280, 700}, 1280, 1, 17, TileDirection::Vertical, {100, 5, 236, 128}, {100, 517, 236, 128}},
    {"SixtyFive", {0, 0, 1920, 1000}, 1920, 0, 65, TileDirection::Horizontal, {0, 5, 212, 104}, {212, 733, 212, 104}},
};

TEST(Tiling, CellsFillRowsFromTheUsableLeftEdge) {
  for (const TileRectCase& c : kTiles) {
    const std::vector<WindowRect> rects = TileRects(c.client, c.screenWidth, c.palettesShown, c.count, c.direction);
    ASSERT_EQ(rects.size(), size_t(c.count)) << c.name;
    EXPECT_EQ(rects.front(), c.first) << c.name;
    EXPECT_EQ(rects.back(), c.last) << c.name;
  }
  EXPECT_TRUE(TileRects({0, 0, 1920, 1000}, 1920, 0, 0, TileDirection::Horizontal).empty());
}

TEST(FramePlacement, RestoredFrameComesBackInsideTheWorkArea) {
  const WindowRect area{0, 0, 1920, 1080};
  const struct {
    WindowRect frame;
    WindowRect expected;
  } cases[] = {
      {{100, 50, 800, 600}, {100, 50, 800, 600}},       // inside: unchanged
      {{0, -19, 1920, 1099}, {0, 108, 1920, 864}},      // the whole screen plus a title bar
      {{-1, -20, 1922, 1105}, {192, 108, 1536, 864}},   // and borders
      {{1500, 900, 800, 600}, {1120, 480, 800, 600}},   // off the right and bottom: moved in
      {{-300, -40, 800, 600}, {0, 0, 800, 600}},
  };
  for (const auto& c : cases) EXPECT_EQ(FrameInsideArea(c.frame, area), c.expected);
  // A work area that does not start at the origin (a panel on the left).
  EXPECT_EQ(FrameInsideArea({0, 0, 800, 600}, {64, 0, 1856, 1080}), (WindowRect{64, 0, 800, 600}));
}

TEST(BrushSizeKeys, StepByThirtyPercentWithinOneToFiveHundred) {
  const struct {
    int size;
    bool larger;
    int expected;
  } cases[] = {{1, true, 2}, {3, true, 4}, {10, true, 13}, {450, true, 500}, {500, true, 500}, {384, true, 499},
               {2, false, 1}, {1, false, 1}, {10, false, 7}, {500, false, 350}};
  for (const auto& c : cases) EXPECT_EQ(BrushSizeAfterKey(c.size, c.larger), c.expected) << c.size << c.larger;
}

TEST(MdiDoubleClick, TwoPressesLessThan400MsApart) {
  MdiDoubleClick a;
  EXPECT_FALSE(a.Press(1000));
  EXPECT_TRUE(a.Press(1399));
  EXPECT_FALSE(a.Press(1500));  // a third press starts afresh
  MdiDoubleClick b;
  EXPECT_FALSE(b.Press(1000));
  EXPECT_FALSE(b.Press(1400));
  EXPECT_TRUE(b.Press(1401));
}

}  // namespace
}  // namespace lumaro::testing

namespace lumaro {
namespace {

TEST(DialogPositions, ARememberedCornerIsUsedOnlyWhileTheDialogMeetsTheInnerScreen) {
  DialogPositions positions;
  // Nothing remembered yet, and (0, 0) counts as nothing.
  EXPECT_EQ(positions.Place(138, 300, 200, 1920, 1080), (DialogCorner{960, 640}));
  positions.Remember(138, {0, 0});
  EXPECT_EQ(positions.Place(138, 300, 200, 1920, 1080), (DialogCorner{960, 640}));
  struct Case {
    DialogCorner remembered;
    bool kept;
  };
  for (const Case c : {Case{{50, 50}, true},       // overlaps the inner area by its lower right part
                       Case{{-200, 50}, false},    // ends at x = 100: only touches it
                       Case{{-199, -99}, true},    // one pixel inside on both axes
                       Case{{1820, 500}, false},   // starts at the inner area's right edge
                       Case{{1819, 979}, true}}) {
    positions.Remember(138, c.remembered);
    const DialogCorner placed = positions.Place(138, 300, 200, 1920, 1080);
    EXPECT_EQ(placed, (c.kept ? c.remembered : DialogCorner{960, 640})) << c.remembered.x << "," << c.remembered.y;
  }
  // Each dialog type has its own corner.
  EXPECT_EQ(positions.Place(139, 300, 200, 1920, 1080), (DialogCorner{960, 640}));
}

}  // namespace
}  // namespace lumaro
