// The selection tools as steps: each step is the tool's gesture on the
// command-line canvas (the document at 100 % from its top-left pixel), so
// that it selects exactly as the tool does in the window.
#include <functional>
#include <vector>

#include "cli/CliSession.h"
#include "cli/CliStep.h"
#include "cli/CliToolSteps.h"
#include "pixel/CoordinateLimit.h"
#include "selection/SetSelection.h"
#include "tools/CanvasViewControl.h"
#include "tools/SelectionPlacement.h"
#include "tools/ToolHost.h"

namespace lumaro {
namespace {

// The position of a word is cast straight to SelectionMode, so "subtract" becomes the value 2. A
// word added or moved here must match the enumeration, or the steps run in the wrong mode.
const QStringList kModeWords{"new", "add", "subtract", "intersect"};  // the options bar's order

constexpr int kMaxPoints = 131072;

// An empty result means that the option is valid. RunGesture dereferences the same lookup with the
// same default, so a step that ends in RunGesture has to call this from its check.
QString ModeCheck(const CliStep& step) {
  return WordIndex(step.Option("--mode", "new"), kModeWords) ? QString()
                                                             : QStringLiteral("--mode takes new, add, subtract or intersect");
}

// The selection tool's gesture in the mode of --mode.
bool RunGesture(CliSession& session, const CliStep& step, int tool,
                const std::function<void(ToolHost&, const CanvasViewGeometry&)>& gesture) {
  // The mode stays in the tool host's options after the step. It is therefore written each time,
  // also for the default "new"; otherwise a step without --mode would inherit "subtract" from the
  // one before. It has to be set before RunToolGesture, which applies the options to the tool.
  session.Tools().Options().selectionMode =
      static_cast<SelectionMode>(*WordIndex(step.Option("--mode", "new"), kModeWords));
  return RunToolGesture(session, step, tool, gesture);
}

// The points are looked at first, so a command line with both a bad point and a bad mode reports
// the point. GesturePoints relies on this check when it dereferences each parsed point.
QString PointsCheck(const CliStep& step) {
  for (const QString& arg : step.args)
    if (!ParsePoint(arg)) return step.verb + QStringLiteral(" needs points X,Y");
  return ModeCheck(step);
}

// A click at each corner of the polygon lasso, then a double-click on the
// last, unless a click on the first corner has closed it.
void ClickCorners(ToolHost& host, const CanvasViewGeometry& view, const std::vector<PixelPoint>& corners) {
  for (size_t i = 0; i < corners.size(); ++i) {
    // The host is busy while the polygon is open. If it is idle after the first click, that click
    // or a later one has ended the polygon, and another click would begin a second one. The first
    // corner is exempt, because nothing is open before it.
    if (i > 0 && !host.IsBusy()) return;
    host.OnToolMouseDown(GestureInput(view, corners[i], true));
    host.OnToolMouseUp(GestureInput(view, corners[i], false));
  }
  // The loop can also end with the polygon closed by its very last click. A double-click would
  // then act on the finished selection.
  if (!host.IsBusy()) return;
  // The last corner has already had its press and release, so the tool receives press, release,
  // double-click, release, the order in which a window reports a double-click. For three corners
  // that makes three clicks and this closing pair.
  host.OnToolDoubleClick(GestureInput(view, corners.back(), true));
  host.OnToolMouseUp(GestureInput(view, corners.back(), false));
}

using PointsGesture = void (*)(ToolHost&, const CanvasViewGeometry&, const std::vector<PixelPoint>&);

// The table entry for gestures that take a list of points; the gesture function is what tells the
// lasso from the polygon. minArgs must be at least 1, since the gestures use the first or last
// point without testing for an empty list.
CliStepSpec PointsStep(const char* verb, const char* help, int minArgs, int tool, PointsGesture gesture) {
  return {.verb = verb,
          .synopsis = "X,Y X,Y ... [--mode new|add|subtract|intersect]",
          .help = help,
          .minArgs = minArgs,
          .maxArgs = kMaxPoints,
          .valueOptions = {"--mode"},
          .check = PointsCheck,
          .run = [tool, gesture](CliSession& session, const CliStep& step) {
            const std::vector<PixelPoint> points = GesturePoints(step.args);
            // Capturing by reference is enough here: RunToolGesture calls the gesture before it
            // returns, while points still exists.
            return RunGesture(session, step, tool,
                              [&](ToolHost& host, const CanvasViewGeometry& view) { gesture(host, view, points); });
          }};
}

// W and H are distances from the press to the release, not a count of pixels checked for sign or
// size. "10 20 30 40" presses at 10,20 and releases at 40,60, and a negative W drags to the left.
CliStepSpec BoxStep(const char* verb, const char* what, int tool) {
  return {.verb = verb,
          .synopsis = "X Y W H [--mode new|add|subtract|intersect]",
          .help = QStringLiteral("%1 dragged from pixel X, Y over W x H pixels;\n"
                                 "a drag under 4 pixels is a click (in the mode new it removes the\n"
                                 "selection), and in the mode new a press on a selected pixel drags\n"
                                 "the selection instead, as the tool does")
                      .arg(QString::fromLatin1(what)),
          .minArgs = 4,
          .maxArgs = 4,
          .valueOptions = {"--mode"},
          .check = [](const CliStep& step) -> QString {
            for (const QString& arg : step.args)
              if (!IntArg(arg)) return step.verb + QStringLiteral(" needs X Y W H");
            return ModeCheck(step);
          },
          .run = [tool](CliSession& session, const CliStep& step) {
            // The sums are made in 64 bits, because X and W may each be near the end of the int
            // range: 2147483647 + 1 would overflow an int before ClampCoordinate could limit it.
            const int x = *IntArg(step.args[0]), y = *IntArg(step.args[1]);
            const PixelPoint to{ClampCoordinate(int64_t(x) + *IntArg(step.args[2])),
                                ClampCoordinate(int64_t(y) + *IntArg(step.args[3]))};
            return RunGesture(session, step, tool, [&](ToolHost& host, const CanvasViewGeometry& view) {
              // Two points give a press, one move and a release.
              StrokeThrough(host, view, {{x, y}, to});
            });
          }};
}

}  // namespace

void AppendSelectionToolSteps(std::vector<CliStepSpec>& steps) {
  steps.push_back(BoxStep("select-rect", "a rectangular selection", kRectangleMarqueeTool));
  steps.push_back(BoxStep("select-ellipse", "the selection of the ellipse inscribed in a box", kEllipseMarqueeTool));
  steps.push_back(PointsStep("select-lasso",
                             "the lasso pressed at the first point, dragged through the others and\n"
                             "released at the last; the outline closes back to the first",
                             2, kLassoTool, StrokeThrough));
  // The same gesture as the lasso with another tool number; what differs comes from the tool.
  steps.push_back(PointsStep("select-patch",
                             "the patch tool's selection, drawn like the lasso (history\n"
                             "\"修补工具选区\"); a press on a selected pixel drags it instead, as\n"
                             "the patch step does",
                             2, kPatchTool, StrokeThrough));
  // Three corners are the least that enclose an area, so fewer are refused before any step runs.
  steps.push_back(PointsStep("select-polygon",
                             "the polygon lasso: a click at each corner, closed by a double-click\n"
                             "on the last (a click within 4 pixels of the first corner closes it\n"
                             "there)",
                             3, kPolygonLassoTool, ClickCorners));
  steps.push_back({.verb = "wand",
                   .synopsis = "X Y [--tolerance N] [--contiguous] [--mode new|add|subtract|intersect]",
                   .help = "the magic wand clicked at pixel X, Y of the current layer: the\n"
                           "pixels within N (0 to 255, default 32) of its colour, only those\n"
                           "connected to it with --contiguous",
                   .minArgs = 2,
                   .maxArgs = 2,
                   .valueOptions = {"--tolerance", "--mode"},
                   .flags = {"--contiguous"},
                   .check = [](const CliStep& step) -> QString {
                     if (!IntArg(step.args[0]) || !IntArg(step.args[1])) return QStringLiteral("wand needs X Y");
                     const std::optional<int> tolerance = IntArg(step.Option("--tolerance", "32"));
                     if (!tolerance || *tolerance < 0 || *tolerance > 255)
                       return QStringLiteral("--tolerance takes 0 to 255");
                     return ModeCheck(step);
                   },
                   .run = [](CliSession& session, const CliStep& step) {
                     // Like the mode, these two options outlast the step. Both are assigned
                     // whether or not they were given, so that a wand without --contiguous does
                     // not keep the flag of an earlier wand.
                     session.Tools().Options().colourRange = *IntArg(step.Option("--tolerance", "32"));
                     session.Tools().Options().contiguous = step.Has("--contiguous");
                     const PixelPoint at{*IntArg(step.args[0]), *IntArg(step.args[1])};
                     // With a single point StrokeThrough sends no move, only the press and the
                     // release, which is a click.
                     return RunGesture(session, step, kMagicWandTool,
                                       [&](ToolHost& host, const CanvasViewGeometry& view) { StrokeThrough(host, view, {at}); });
                   }});
  // This step uses no tool and no pointer gesture: it moves the selection mask directly and
  // records the move itself. That is why it tests Ready on its own instead of leaving that to
  // RunToolGesture.
  steps.push_back({.verb = "nudge-selection",
                   .synopsis = "DX DY",
                   .help = "move the selection outline by DX, DY pixels, as the arrow keys do\n"
                           "(one history state \"移动选区\")",
                   .minArgs = 2,
                   .maxArgs = 2,
                   .check = [](const CliStep& step) -> QString {
                     if (!IntArg(step.args[0]) || !IntArg(step.args[1])) return QStringLiteral("nudge-selection needs DX DY");
                     return {};
                   },
                   .run = [](CliSession& session, const CliStep& step) {
                     if (!session.Ready()) return false;
                     ImageDocument& document = session.Document();
                     const LayerPtr mask = CurrentSelection(document);
                     const int dx = *IntArg(step.args[0]), dy = *IntArg(step.args[1]);
                     // A move by 0,0 is refused like a missing selection, so the step does not
                     // report success for a change that did not happen.
                     if (!mask || (dx == 0 && dy == 0)) {
                       session.Fail(QStringLiteral("nudge-selection: not available now"));
                       return false;
                     }
                     // Kept before PlaceSelection is called, because RecordSelectionMove needs the
                     // position the outline came from.
                     const int oldX = mask->x, oldY = mask->y;
                     // The target is added up in 64 bits, so a large DX cannot wrap round to the
                     // other side: 100 + 2147483647 does not fit in an int.
                     PlaceSelection(document, *mask, int64_t(oldX) + dx, int64_t(oldY) + dy);
                     if (RecordSelectionMove(document, mask, oldX, oldY)) return true;
                     // QString::arg replaces both places marked %1 with the one limit, so the text
                     // names the negative and the positive end.
                     session.Fail(QStringLiteral("nudge-selection: the selection cannot move further that way "
                                                 "(document positions stop at -%1 and %1)")
                                      .arg(kCoordinateLimit));
                     return false;
                   }});
}

}  // namespace lumaro
