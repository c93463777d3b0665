#pragma once
// The command ids of the main frame's menus and shortcuts. They are the ids a
// command is posted with and the data of its action, so they never change.

namespace lumaro {

enum MainFrameCommand : int {
  kCloseFileCommand = 32783,
  kCloseAllCommand = 32782,
  kToolOptionsBarCommand = 59392,
  kStatusBarCommand = 59393,
  kScratchDiskCommand = 32898,
  kCascadeCommand = 32870,
  kTileHorizontalCommand = 32871,
  kTileVerticalCommand = 32872,
  kAboutCommand = 57664,
  kExitCommand = 57665,
  kOpenCommand = 32803,
  kNewCommand = 57600,
  kOpenFileCommand = 57601,
  kSaveCommand = 57603,
  kSaveAsCommand = 57604,
  kRecentFileCommand = 57616,
  kFirstWindowCommand = 65280,  // the window list of "窗口": one id a window from here
  kOpenQueuedCommand = 1095,
  kFitOnScreenCommand = 32882,
  kActualPixelsCommand = 32883,
  kPrintSizeCommand = 32884,
  kUndoCommand = 57643,
  kStepBackCommand = 32905,
  kStepForwardCommand = 32906,
  // The layer menu.
  kNewLayerCommand = 32771,
  kDeleteLayerCommand = 32772,
  kDuplicateLayerCommand = 32774,
  kMergeLinkedCommand = 32788,
  kMergeVisibleCommand = 32789,
  kMergeAllCommand = 32790,
  kTrimLayerCommand = 32819,
  kRasterizeLayerCommand = 32820,
  kDistributeTopCommand = 32822,  // .. 32827 right
  kAlignTopCommand = 32828,       // .. 32833 right
  kLayerUpCommand = 32895,
  kLayerDownCommand = 32896,
  // The select menu.
  kSelectAllCommand = 32834,
  kDeselectCommand = 32836,
  kReselectCommand = 32837,
  kInvertSelectionCommand = 32835,
  kFeatherCommand = 32781,
  kExpandSelectionCommand = 32839,
  kContractSelectionCommand = 32840,
  kLayerToSelectionCommand = 32838,
  kStrokeCommand = 32798,
  // The image menu's adjustments.
  kLevelsCommand = 32775,
  kCurvesCommand = 32792,
  kBrightnessContrastCommand = 32793,
  kColorBalanceCommand = 32796,
  kSaturationCommand = 32797,
  kShadowsHighlightsCommand = 32893,
  kDesaturateCommand = 32816,
  kInvertCommand = 32817,
  // The filter menu.
  kBlurCommand = 32940,
  kSharpenOnceCommand = 32941,
  kSharpenCommand = 32942,
  kAddNoiseCommand = 32943,
  kMosaicCommand = 32944,
  kReduceFineNoiseCommand = 32945,
  kReduceMediumNoiseCommand = 32946,
  kReduceCoarseNoiseCommand = 32947,
  kReduceGreyNoiseCommand = 32948,
  kResetPalettesCommand = 32869,
  kAllPalettesCommand = 32795,
  kToolsPaletteCommand = 32912,
  kLayersPaletteCommand = 32913,
  kHistoryPaletteCommand = 32914,
  // The tool letters H V L C M W B J S G E R O P T I Z, then X (swap) and D
  // (default colours).
  kFirstToolLetterCommand = 32850,
  kSmallerBrushCommand = 32891,
  kLargerBrushCommand = 32892,
  // Alt+1 to Alt+5.
  kFirstModeKeyCommand = 32917,
};

}  // namespace lumaro
