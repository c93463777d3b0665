// The "滤镜(&T)" menu: blur, the quick sharpen, sharpen, add noise and mosaic
// with their dialogs and live preview, and the "减少杂点" submenu of noise
// reduction commands that run at once. Each is enabled for a pixel layer
// while no tool operation is in progress.
#include "adjust/ImageProcessor.h"
#include "app/CMainFrame.h"
#include "app/commands/CommandIds.h"
#include "app/commands/MainFrameCommands.h"
#include "document/ImageDocument.h"
#include "platform/RandomNumbers.h"
#include "ui/FilterDialogs.h"
#include "workspace/Workspace.h"

namespace lumaro {
namespace {

using Filter = void (*)(CMainFrame& frame, ImageProcessor& processor, ImageDocument& document);

// This and the next three functions share one sequence. When Begin returns false no dialog is
// shown and Finish is not called; after a successful Begin, Finish is called exactly once, with 1
// for OK and 0 otherwise.
void RunBlur(CMainFrame& frame, ImageProcessor& p, ImageDocument& d) {
  if (!p.BeginBlur(d)) return;
  BlurDialog dialog(frame.GetWorkspace().dialogPositions, &frame);
  // The preview reads the dialog's value at the moment it is called. Its captures are references
  // to locals and parameters, which is enough because the dialog ends with this function.
  dialog.SetPreview([&] { p.PreviewBlur(dialog.Position()); });
  const bool ok = dialog.Run();
  p.FinishBlur(ok ? 1 : 0, dialog.Position());
}

void RunSharpen(CMainFrame& frame, ImageProcessor& p, ImageDocument& d) {
  if (!p.BeginSharpen(d)) return;
  SharpenDialog dialog(frame.GetWorkspace().dialogPositions, &frame);
  dialog.SetPreview([&] { p.PreviewSharpen(dialog.Amount(), dialog.Radius()); });
  const bool ok = dialog.Run();
  // The final values are read from the dialog after Run() has returned, so the dialog object must
  // still exist here.
  p.FinishSharpen(ok ? 1 : 0, dialog.Amount(), dialog.Radius());
}

void RunAddNoise(CMainFrame& frame, ImageProcessor& p, ImageDocument& d) {
  // The source of random numbers is handed over once, at the beginning; the preview and finish
  // calls pass only the amount and the monochrome choice.
  if (!p.BeginAddNoise(d, LibraryRandomNumbers())) return;
  AddNoiseDialog dialog(frame.GetWorkspace().dialogPositions, &frame);
  dialog.SetPreview([&] { p.PreviewAddNoise(dialog.Amount(), dialog.Monochrome()); });
  const bool ok = dialog.Run();
  p.FinishAddNoise(ok ? 1 : 0, dialog.Amount(), dialog.Monochrome());
}

void RunMosaic(CMainFrame& frame, ImageProcessor& p, ImageDocument& d) {
  if (!p.BeginMosaic(d)) return;
  MosaicDialog dialog(frame.GetWorkspace().dialogPositions, &frame);
  dialog.SetPreview([&] { p.PreviewMosaic(dialog.Cell()); });
  const bool ok = dialog.Run();
  p.FinishMosaic(ok ? 1 : 0, dialog.Cell());
}

}  // namespace

CommandGroup FilterCommands(CMainFrame& frame) {
  // The same lookup serves the enable rule and the run functions, so both follow one condition. It
  // gives null when there is no free active document or when CanAdjust() refuses it.
  const auto document = [&frame]() -> ImageDocument* {
    ImageDocument* active = FreeActiveDocument(frame);
    return active && ImageProcessor::CanAdjust(*active) ? active : nullptr;
  };
  const auto enabled = [document] { return document() != nullptr; };
  const auto run = [&frame, document](const std::function<void(ImageProcessor&, ImageDocument&)>& body) {
    // The body is captured by copy, because the parameter refers to a temporary function object
    // that is gone when the command runs.
    return [&frame, document, body] {
      Workspace& workspace = frame.GetWorkspace();
      // A waiting selection nudge is ended before the document is looked up and changed, so it is
      // not left pending across the filter.
      workspace.toolHost.EndSelectionNudge();
      // The condition is tested again here, since a command can also be posted by id or run after
      // the state has changed.
      if (ImageDocument* active = document()) body(workspace.Adjustments(*active), *active);
      frame.UpdateCommands();
    };
  };
  // Binds the frame to one of the Run functions above, which gives it the two-argument form that
  // run expects.
  const auto dialog = [&frame, run](Filter filter) {
    return run([&frame, filter](ImageProcessor& p, ImageDocument& d) { filter(frame, p, d); });
  };
  const auto reduce = [run](NoiseReduction kind) {
    return run([kind](ImageProcessor& p, ImageDocument& d) { p.ReduceNoise(d, kind); });
  };
  // This helper may capture everything by reference because it is called only while the group is
  // being built. What it stores in the command is a copy, and the stored lambdas hold their
  // helpers by value for the same reason: they outlive this function.
  const auto item = [&](int id, const char16_t* text, std::function<void()> action) {
    return Command{.id = id, .text = QString::fromUtf16(text), .run = std::move(action), .enabled = enabled};
  };

  CommandGroup group(QStringLiteral("滤镜(&T)"));
  // The two sharpen items differ in their path: kSharpenOnceCommand calls the processor directly,
  // while kSharpenCommand goes through RunSharpen and its dialog.
  group.Add(item(kBlurCommand, u"模糊...", dialog(RunBlur)))
      .Add(item(kSharpenOnceCommand, u"锐化清晰",
                run([](ImageProcessor& p, ImageDocument& d) { p.SharpenOnce(d); })))
      .Add(item(kSharpenCommand, u"锐化清晰...", dialog(RunSharpen)))
      .Add(item(kAddNoiseCommand, u"添加杂色...", dialog(RunAddNoise)))
      .Add(item(kMosaicCommand, u"马塞克...", dialog(RunMosaic)))
      .BeginSubmenu(QStringLiteral("减少杂点"))
      .Add(item(kReduceFineNoiseCommand, u"减少细杂点(1-2像素)", reduce(NoiseReduction::Fine)))
      .Add(item(kReduceMediumNoiseCommand, u"减少中等杂点(3-5像素)", reduce(NoiseReduction::Medium)))
      .Add(item(kReduceCoarseNoiseCommand, u"减少粗杂点(6-9像素)", reduce(NoiseReduction::Coarse)))
      .Add(item(kReduceGreyNoiseCommand, u"减少灰色杂点(3-5像素)", reduce(NoiseReduction::Grey)))
      .EndSubmenu();
  return group;
}

}  // namespace lumaro
