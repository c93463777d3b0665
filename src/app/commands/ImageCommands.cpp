// The "图像(&I)" menu and its "调整" submenu: Levels, Curves and the colour
// and tone adjustments with their dialogs and live preview, and desaturate
// and invert at once. Each is enabled for a pixel layer while no tool
// operation is in progress.
#include "adjust/ImageProcessor.h"
#include "app/CMainFrame.h"
#include "app/commands/CommandIds.h"
#include "app/commands/MainFrameCommands.h"
#include "document/ImageDocument.h"
#include "ui/CurvesDialog.h"
#include "ui/LevelsDialog.h"
#include "ui/ToneDialogs.h"
#include "workspace/Workspace.h"

namespace lumaro {
namespace {

// A dialog adjustment: begins on the document, runs its dialog, then commits
// (when OK and the dialog's condition hold) or cancels.
using Adjustment = void (*)(CMainFrame& frame, ImageProcessor& processor, ImageDocument& document);

// Like the functions after it, this returns without a dialog when Begin fails, and otherwise ends
// with exactly one Finish call. The histogram values for the dialog are read only after
// BeginLevels has succeeded.
void RunLevels(CMainFrame& frame, ImageProcessor& p, ImageDocument& d) {
  if (!p.BeginLevels(d)) return;
  LevelsDialog dialog(
      p.HistSum(), p.HistogramMean(), [&p](const LevelsSettings& s) { p.PreviewLevels(s); },
      frame.GetWorkspace().dialogPositions, &frame);
  const bool ok = dialog.Run();
  // OK alone does not commit: if the dialog reports no change, 0 is passed just as for Cancel.
  p.FinishLevels(ok && dialog.Changed() ? 1 : 0, dialog.Settings());
}

void RunCurves(CMainFrame& frame, ImageProcessor& p, ImageDocument& d) {
  if (!p.BeginCurves(d)) return;
  // The dialog pushes a whole tone table to the preview at each call, and Table() supplies the one
  // for the final call.
  CurvesDialog dialog([&p](const ToneTable& t) { p.PreviewCurves(t); }, frame.GetWorkspace().dialogPositions, &frame);
  const bool ok = dialog.Run();
  // Here the extra condition is Previewed(), so OK in a dialog that does not report a preview
  // passes 0 and the curves are not committed.
  p.FinishCurves(ok && dialog.Previewed() ? 1 : 0, dialog.Table());
}

void RunBrightnessContrast(CMainFrame& frame, ImageProcessor& p, ImageDocument& d) {
  if (!p.BeginBrightnessContrast(d)) return;
  BrightnessContrastDialog dialog(
      [&p](const BrightnessContrast& s) { p.PreviewBrightnessContrast(s.brightness, s.contrast); },
      frame.GetWorkspace().dialogPositions, &frame);
  const bool ok = dialog.Run();
  // The settings are read once after the dialog has closed, so both numbers of the final call come
  // from the same state.
  const BrightnessContrast s = dialog.Settings();
  p.FinishBrightnessContrast(ok && dialog.Applies() ? 1 : 0, s.brightness, s.contrast);
}

void RunColorBalance(CMainFrame& frame, ImageProcessor& p, ImageDocument& d) {
  if (!p.BeginColorBalance(d)) return;
  ColorBalanceDialog dialog([&p](const ColorBalanceSettings& s) { p.PreviewColorBalance(s); },
                            frame.GetWorkspace().dialogPositions, &frame);
  const bool ok = dialog.Run();
  // Applies() decides together with OK whether the balance is committed. The settings are passed
  // in either case, and the first argument tells the processor which it is.
  p.FinishColorBalance(ok && dialog.Applies() ? 1 : 0, dialog.Settings());
}

void RunSaturation(CMainFrame& frame, ImageProcessor& p, ImageDocument& d) {
  if (!p.BeginSaturation(d)) return;
  // The preview callback captures only the processor, by reference. That reference stays good for
  // the whole dialog, since Run() returns before this function does.
  SaturationDialog dialog([&p](int value) { p.PreviewSaturation(value); }, frame.GetWorkspace().dialogPositions,
                          &frame);
  const bool ok = dialog.Run();
  p.FinishSaturation(ok && dialog.Applies() ? 1 : 0, dialog.Value());
}

void RunShadowsHighlights(CMainFrame& frame, ImageProcessor& p, ImageDocument& d) {
  if (!p.BeginShadowsHighlights(d)) return;
  ShadowsHighlightsDialog dialog([&p](const ShadowsHighlightsSettings& s) { p.PreviewShadowsHighlights(s); },
                                 frame.GetWorkspace().dialogPositions, &frame);
  const bool ok = dialog.Run();
  // Finish must follow on the cancel path too, as it is the call that closes what
  // BeginShadowsHighlights opened.
  p.FinishShadowsHighlights(ok && dialog.Applies() ? 1 : 0, dialog.Settings());
}

}  // namespace

CommandGroup ImageCommands(CMainFrame& frame) {
  // The document an adjustment changes: the active one while no tool is at
  // work, with a pixel layer current.
  const auto document = [&frame]() -> ImageDocument* {
    // Both the enable rule and the run functions use this lookup, so an item is enabled under the
    // same condition that lets it act.
    ImageDocument* active = FreeActiveDocument(frame);
    return active && ImageProcessor::CanAdjust(*active) ? active : nullptr;
  };
  const auto enabled = [document] { return document() != nullptr; };
  // Turns one of the functions above into a run function. The helper lambda and the function
  // pointer are captured by value, since the command is run long after this function has returned;
  // only the frame is held by reference and must outlive the group.
  const auto dialog = [&frame, document](Adjustment adjustment) {
    return [&frame, document, adjustment] {
      Workspace& workspace = frame.GetWorkspace();
      // Ending the nudge comes first, so that a waiting move of the selection outline is settled
      // before the adjustment begins on the document.
      workspace.toolHost.EndSelectionNudge();
      if (ImageDocument* active = document()) adjustment(frame, workspace.Adjustments(*active), *active);
      // The refresh is made whether the adjustment was committed, cancelled or not begun at all.
      frame.UpdateCommands();
    };
  };
  // Takes a member function of the processor, for the commands without a dialog. With
  // &ImageProcessor::Invert the call below becomes Invert(*active) on the processor that
  // Adjustments() returns for the document; its bool result is not used.
  const auto atOnce = [&frame, document](bool (ImageProcessor::*command)(ImageDocument&)) {
    return [&frame, document, command] {
      Workspace& workspace = frame.GetWorkspace();
      workspace.toolHost.EndSelectionNudge();
      // The processor shows the wait cursor while it works.
      if (ImageDocument* active = document()) (workspace.Adjustments(*active).*command)(*active);
      frame.UpdateCommands();
    };
  };
  // The text and the key are given separately: the part after the tab is only the hint shown in
  // the menu, and key is what is registered as the shortcut. For levels both say Ctrl+L, and a
  // change to one needs the same change to the other. A null key leaves the command without a
  // shortcut.
  const auto item = [&](int id, const char16_t* text, const char* key, auto run) {
    Command command{.id = id, .text = QString::fromUtf16(text), .run = run, .enabled = enabled};
    if (key) command.shortcuts = {QString::fromLatin1(key)};
    return command;
  };

  CommandGroup group(QStringLiteral("图像(&I)"));
  // All items go between BeginSubmenu and EndSubmenu, so the menu itself holds just this one
  // submenu.
  group.BeginSubmenu(QStringLiteral("调整"))
      .Add(item(kLevelsCommand, u"色阶...\tCtrl+L", "Ctrl+L", dialog(RunLevels)))
      .Add(item(kCurvesCommand, u"曲线...\tCtrl+M", "Ctrl+M", dialog(RunCurves)))
      .Add(item(kBrightnessContrastCommand, u"亮度对比度...\tCtrl+H", "Ctrl+H", dialog(RunBrightnessContrast)))
      .Add(item(kColorBalanceCommand, u"颜色平衡...\tCtrl+B", "Ctrl+B", dialog(RunColorBalance)))
      .Add(item(kSaturationCommand, u"饱和度...\tCtrl+U", "Ctrl+U", dialog(RunSaturation)))
      .Add(item(kShadowsHighlightsCommand, u"暗部高光...\tCtrl+G", "Ctrl+G", dialog(RunShadowsHighlights)))
      .AddSeparator()
      .Add(item(kDesaturateCommand, u"去色\tCtrl+Shift+U", "Ctrl+Shift+U", atOnce(&ImageProcessor::Desaturate)))
      .Add(item(kInvertCommand, u"反色\tCtrl+I", "Ctrl+I", atOnce(&ImageProcessor::Invert)))
      .EndSubmenu();
  return group;
}

}  // namespace lumaro
