// The brush tools as steps: each step is one stroke of the tool on the
// command-line canvas (pressed at the first point, dragged through the others,
// released at the last) with the brush settings of the options, painted with
// the current foreground colour, so that it records one history state as the
// stroke does in the window. The clone stamp and the healing brush first
// take their source with a click at --source while Alt is held; the patch
// drags the selection as the patch tool does.
#include <vector>

#include "cli/CliSession.h"
#include "cli/CliStep.h"
#include "cli/CliToolSteps.h"
#include "document/ImageDocument.h"
#include "pixel/CoordinateLimit.h"
#include "selection/SelectionMask.h"
#include "selection/SetSelection.h"
#include "tools/ToolHost.h"

namespace lumaro {
namespace {

// Bounds the points of one stroke. RunCli stops collecting at this count and reads the next word
// as a new step.
constexpr int kMaxPoints = 131072;

// The place in the list is stored as toneRange, so highlights is 0, midtones 1 and shadows 2. The
// order must not change on its own.
const QStringList kRangeWords{"highlights", "midtones", "shadows"};  // the options bar's order
// Stored by place as spongeMode: add is 0, remove is 1.
const QStringList kSpongeWords{"add", "remove"};
// Stored by place as patchTarget: source is 0, destination is 1.
const QStringList kPatchWords{"source", "destination"};  // "源", "目标"

// A whole-number option with its allowed range, both ends included, and the value used when the
// option is left out. BrushCheck tests the default like a typed value, so initial must lie within
// the range.
struct Limit {
  const char* option;
  int lowest;
  int highest;
  int initial;
};
constexpr Limit kSize{"--size", 1, 500, 10};
constexpr Limit kHardness{"--hardness", 0, 100, 0};
constexpr Limit kOpacity{"--opacity", 0, 100, 100};

// Reads the option or its default through the same parser. The dereference holds only after
// BrushCheck has accepted the step.
int Value(const CliStep& step, const Limit& limit) {
  return *IntArg(step.Option(QString::fromLatin1(limit.option), QString::number(limit.initial)));
}

QString BrushCheck(const CliStep& step) {
  // The points need a test of their own: RunCli takes the first argument unseen and accepts plain
  // numbers as further ones, so "brush 10,10 20" gets this far and is refused because of "20".
  for (const QString& arg : step.args)
    if (!ParsePoint(arg)) return step.verb + QStringLiteral(" needs points X,Y");
  for (const Limit& limit : {kSize, kHardness, kOpacity}) {
    const std::optional<int> value =
        IntArg(step.Option(QString::fromLatin1(limit.option), QString::number(limit.initial)));
    // Text that is not a number and a number out of range give the same message: "--size 0" and
    // "--size big" both answer "--size takes 1 to 500".
    if (!value || *value < limit.lowest || *value > limit.highest)
      return QStringLiteral("%1 takes %2 to %3").arg(QString::fromLatin1(limit.option)).arg(limit.lowest).arg(limit.highest);
  }
  // Tested for each brush step without looking at the verb. Steps that do not offer --range cannot
  // carry it, since RunCli refuses unknown options, and so they pass on the default.
  if (!WordIndex(step.Option("--range", "midtones"), kRangeWords))
    return QStringLiteral("--range takes highlights, midtones or shadows");
  if (step.verb == QStringLiteral("sponge") && !WordIndex(step.Option("--mode", "add"), kSpongeWords))
    return QStringLiteral("--mode takes add or remove");
  if (step.Has("--source") && !ParsePoint(step.Option("--source")))
    return QStringLiteral("--source takes a point X,Y");
  return {};
}

// Alt+click at --source: the clone stamp's or healing brush's source. Without
// it the source of an earlier step stays.
void ChooseSource(ToolHost& host, const CanvasViewGeometry& view, const CliStep& step) {
  // Must run before the stroke, which copies from the source chosen here.
  if (!step.Has("--source")) return;
  const PixelPoint at = *ParsePoint(step.Option("--source"));
  // Press and release at one point make a click. Alt stays held in both events, while the left
  // button is gone from the release.
  host.OnToolMouseDown(ToolInput{kInputLeftButton | kInputAlt, at, view});
  host.OnToolMouseUp(ToolInput{kInputAlt, at, view});
}

// What one brush step adds to the common ones. Each option that setup reads must also be listed in
// options or flags, or RunCli will refuse it as unknown.
struct PaintStepExtras {
  QStringList options{};  // value options beyond the brush's
  QStringList flags{};
  bool sourced = false;   // Alt+click at --source first (when given)
  std::function<void(ToolOptions&, const CliStep&)> setup{};
};

// A step of one brush tool; extras.setup sets the tool's own options.
CliStepSpec PaintStep(const char* verb, const char* extraSynopsis, const char* help, int tool,
                      PaintStepExtras extras = {}) {
  // This list is what RunCli accepts for the step, so it holds the three common options plus the
  // tool's own.
  QStringList options{"--size", "--hardness", "--opacity"};
  options += extras.options;
  return {.verb = verb,
          .synopsis = QStringLiteral("%1X,Y X,Y ... [--size D] [--hardness H] [--opacity P]%2")
                          .arg(extras.sourced ? QStringLiteral("[--source X,Y] ") : QString(),
                               QString::fromLatin1(extraSynopsis)),
          .help = help,
          .minArgs = 1,
          .maxArgs = kMaxPoints,
          .valueOptions = options,
          .flags = extras.flags,
          .check = BrushCheck,
          .run = [tool, extras](CliSession& session, const CliStep& step) {
            // These are the session's own options and outlast the step, so size, hardness and
            // opacity are written each time. In "brush 5,5 --size 40 brush 9,9" the second stroke
            // goes back to the default 10 and does not inherit 40.
            ToolOptions& options = session.Tools().Options();
            options.brushDiameter = Value(step, kSize);
            options.brushHardness = Value(step, kHardness);
            options.brushOpacity = Value(step, kOpacity);
            // All options, the tool's own included, are set before the gesture starts.
            if (extras.setup) extras.setup(options, step);
            const std::vector<PixelPoint> points = GesturePoints(step.args);
            return RunToolGesture(session, step, tool, [&](ToolHost& host, const CanvasViewGeometry& view) {
              // The source click belongs to the same gesture call and comes before the stroke, so
              // the stroke already finds the new source.
              if (extras.sourced) ChooseSource(host, view, step);
              StrokeThrough(host, view, points);
            });
          }};
}

// A selected pixel of the document's selection, the first from the top; none without one.
std::optional<PixelPoint> SelectedPixel(ImageDocument& document) {
  const LayerPtr mask = CurrentSelection(document);
  if (!mask) return std::nullopt;
  // Mask pixels that cannot be had are treated like a missing selection, and patch then fails with
  // its message.
  const MaskPixels values(*mask);
  if (!values) return std::nullopt;
  const CanvasRect rect = MaskRect(*mask);
  // Goes row by row, so the result is the leftmost selected pixel of the topmost row that has one.
  // Any value but 0 counts, partly selected pixels included. The right and bottom edges lie
  // outside the rectangle, and a mask of zeros gives no pixel.
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x)
      if (values.At(x, y) != 0) return PixelPoint{x, y};
  return std::nullopt;
}

// Built without PaintStep because its arguments are a distance, not points, and no brush settings
// apply.
CliStepSpec PatchStep() {
  return {.verb = "patch",
          .synopsis = "DX DY [--mode source|destination]",
          .help = "drags the selection by DX, DY as the patch tool does: heals the\n"
                  "selected area from the place it is dragged to (source, default) or\n"
                  "the place it is dragged to from the selected area (destination)",
          .minArgs = 2,
          .maxArgs = 2,
          .valueOptions = {"--mode"},
          .check = [](const CliStep& step) -> QString {
            if (!IntArg(step.args[0]) || !IntArg(step.args[1])) return QStringLiteral("patch needs whole numbers DX DY");
            if (!WordIndex(step.Option("--mode", "source"), kPatchWords))
              return QStringLiteral("--mode takes source or destination");
            return {};
          },
          .run = [](CliSession& session, const CliStep& step) {
            // Tested before the document is used to look for the selection.
            if (!session.Ready()) return false;
            // The drag has to start somewhere on the selection; which pixel is of no matter, since
            // the step gives only a distance.
            const std::optional<PixelPoint> press = SelectedPixel(session.Document());
            if (!press) {
              session.Fail(QStringLiteral("patch: not available now"));
              return false;
            }
            session.Tools().Options().patchTarget = *WordIndex(step.Option("--mode", "source"), kPatchWords);
            // The sum is made in 64 bits and clamped afterwards. From x = 100 a DX of 2147483647
            // gives 2147483747, which would overflow an int before the clamp could act.
            const PixelPoint to{ClampCoordinate(int64_t(press->x) + *IntArg(step.args[0])),
                                ClampCoordinate(int64_t(press->y) + *IntArg(step.args[1]))};
            return RunToolGesture(session, step, kPatchTool, [&](ToolHost& host, const CanvasViewGeometry& view) {
              // Two points are enough: the press on the selection and the release at the shifted
              // place.
              StrokeThrough(host, view, {*press, to});
            });
          }};
}

// Dodge and burn are one tool told apart by the burn option, 0 for dodge and 1 for burn, so each
// step must set it to undo what the other left.
CliStepSpec ToneStep(const char* verb, const char* help, int burn) {
  return PaintStep(verb, " [--range highlights|midtones|shadows]", help, kDodgeBurnTool,
                   {.options = {"--range"}, .setup = [burn](ToolOptions& options, const CliStep& step) {
                      options.burn = burn;
                      options.toneRange = *WordIndex(step.Option("--range", "midtones"), kRangeWords);
                    }});
}

}  // namespace

// Tools without settings of their own pass no extras and get the common brush options only.
void AppendPaintSteps(std::vector<CliStepSpec>& steps) {
  steps.push_back(PaintStep("brush", "",
                            "a brush stroke in the foreground colour through the points (diameter\n"
                            "1 to 500, default 10; hardness and opacity in percent, defaults 0\n"
                            "and 100); an empty layer grows to take the stroke",
                            kBrushTool));
  steps.push_back(PaintStep("eraser", "", "an eraser stroke through the points: coverage goes, colour stays",
                            kEraserTool));
  steps.push_back(PaintStep("blur-tool", "", "a blur stroke through the points (the opacity is its strength)",
                            kBlurTool));
  steps.push_back(PaintStep("sharpen-tool", "", "a sharpen stroke through the points (the opacity is its strength)",
                            kSharpenTool));
  steps.push_back(ToneStep("dodge", "a dodge stroke through the points, lightening the tone range\n(default midtones)", 0));
  steps.push_back(ToneStep("burn", "a burn stroke through the points, darkening the tone range\n(default midtones)", 1));
  // BrushCheck recognises this step by its verb to test --mode. Renaming it here alone would let a
  // bad mode through to the dereference in setup.
  steps.push_back(PaintStep("sponge", " [--mode add|remove]",
                            "a sponge stroke through the points, adding colour (default) or\nremoving it",
                            kSpongeTool, {.options = {"--mode"}, .setup = [](ToolOptions& options, const CliStep& step) {
                              options.spongeMode = *WordIndex(step.Option("--mode", "add"), kSpongeWords);
                            }}));
  steps.push_back(PaintStep("clone", " [--aligned] [--all-layers]",
                            "a clone stamp stroke through the points copying from --source (the\n"
                            "point an Alt+click takes; without it, the source of an earlier step);\n"
                            "--aligned keeps the distance of the first aligned stroke since the\n"
                            "source was set, --all-layers copies the visible picture",
                            kCloneStampTool,
                            {.options = {"--source"}, .flags = {"--aligned", "--all-layers"}, .sourced = true,
                             .setup = [](ToolOptions& options, const CliStep& step) {
                               // Both flags are written whether given or not, so a clone step
                               // without --aligned turns off what an earlier step turned on.
                               options.cloneAligned = step.Has("--aligned");
                               options.cloneAllLayers = step.Has("--all-layers");
                             }}));
  // Needs no setup: the source click and the common brush settings are all it takes.
  steps.push_back(PaintStep("heal", "",
                            "a healing brush stroke through the points taking its texture from\n"
                            "--source of the current layer (or the source of an earlier step),\n"
                            "healed when the stroke ends",
                            kHealingBrushTool, {.options = {"--source"}, .sourced = true}));
  steps.push_back(PatchStep());
}

}  // namespace lumaro
