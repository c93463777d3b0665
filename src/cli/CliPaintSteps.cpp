// The brush tools as steps: each step is one stroke of the tool on the
// command-line canvas (pressed at the first point, dragged through the others,
// released at the last) with the brush settings of the options, painted with
// the current foreground colour, so that it records one history state as the
// stroke does in the window.
#include <vector>

#include "cli/CliSession.h"
#include "cli/CliStep.h"
#include "cli/CliToolSteps.h"
#include "tools/ToolHost.h"

namespace lumaro {
namespace {

constexpr int kMaxPoints = 131072;

const QStringList kRangeWords{"highlights", "midtones", "shadows"};  // the options bar's order
const QStringList kSpongeWords{"add", "remove"};

struct Limit {
  const char* option;
  int lowest;
  int highest;
  int initial;
};
constexpr Limit kSize{"--size", 1, 500, 10};
constexpr Limit kHardness{"--hardness", 0, 100, 0};
constexpr Limit kOpacity{"--opacity", 0, 100, 100};

int Value(const CliStep& step, const Limit& limit) {
  return *IntArg(step.Option(QString::fromLatin1(limit.option), QString::number(limit.initial)));
}

QString BrushCheck(const CliStep& step) {
  for (const QString& arg : step.args)
    if (!ParsePoint(arg)) return step.verb + QStringLiteral(" needs points X,Y");
  for (const Limit& limit : {kSize, kHardness, kOpacity}) {
    const std::optional<int> value =
        IntArg(step.Option(QString::fromLatin1(limit.option), QString::number(limit.initial)));
    if (!value || *value < limit.lowest || *value > limit.highest)
      return QStringLiteral("%1 takes %2 to %3").arg(QString::fromLatin1(limit.option)).arg(limit.lowest).arg(limit.highest);
  }
  if (!WordIndex(step.Option("--range", "midtones"), kRangeWords))
    return QStringLiteral("--range takes highlights, midtones or shadows");
  if (!WordIndex(step.Option("--mode", "add"), kSpongeWords)) return QStringLiteral("--mode takes add or remove");
  return {};
}

// A step of one brush tool; setup sets the tool's own options.
CliStepSpec PaintStep(const char* verb, const char* extraSynopsis, const char* help, int tool,
                      QStringList extraOptions, std::function<void(ToolOptions&, const CliStep&)> setup) {
  QStringList options{"--size", "--hardness", "--opacity"};
  options += extraOptions;
  return {.verb = verb,
          .synopsis = QStringLiteral("X,Y X,Y ... [--size D] [--hardness H] [--opacity P]%1")
                          .arg(QString::fromLatin1(extraSynopsis)),
          .help = help,
          .minArgs = 1,
          .maxArgs = kMaxPoints,
          .valueOptions = options,
          .check = BrushCheck,
          .run = [tool, setup](CliSession& session, const CliStep& step) {
            ToolOptions& options = session.Tools().Options();
            options.brushDiameter = Value(step, kSize);
            options.brushHardness = Value(step, kHardness);
            options.brushOpacity = Value(step, kOpacity);
            if (setup) setup(options, step);
            const std::vector<PixelPoint> points = GesturePoints(step.args);
            return RunToolGesture(session, step, tool, [&](ToolHost& host, const CanvasViewGeometry& view) {
              StrokeThrough(host, view, points);
            });
          }};
}

CliStepSpec ToneStep(const char* verb, const char* help, int burn) {
  return PaintStep(verb, " [--range highlights|midtones|shadows]", help, kDodgeBurnTool, {"--range"},
                   [burn](ToolOptions& options, const CliStep& step) {
                     options.burn = burn;
                     options.toneRange = *WordIndex(step.Option("--range", "midtones"), kRangeWords);
                   });
}

}  // namespace

void AppendPaintSteps(std::vector<CliStepSpec>& steps) {
  steps.push_back(PaintStep("brush", "",
                            "a brush stroke in the foreground colour through the points (diameter\n"
                            "1 to 500, default 10; hardness and opacity in percent, defaults 0\n"
                            "and 100); an empty layer grows to take the stroke",
                            kBrushTool, {}, nullptr));
  steps.push_back(PaintStep("eraser", "", "an eraser stroke through the points: coverage goes, colour stays",
                            kEraserTool, {}, nullptr));
  steps.push_back(PaintStep("blur-tool", "", "a blur stroke through the points (the opacity is its strength)",
                            kBlurTool, {}, nullptr));
  steps.push_back(PaintStep("sharpen-tool", "", "a sharpen stroke through the points (the opacity is its strength)",
                            kSharpenTool, {}, nullptr));
  steps.push_back(ToneStep("dodge", "a dodge stroke through the points, lightening the tone range\n(default midtones)", 0));
  steps.push_back(ToneStep("burn", "a burn stroke through the points, darkening the tone range\n(default midtones)", 1));
  steps.push_back(PaintStep("sponge", " [--mode add|remove]",
                            "a sponge stroke through the points, adding colour (default) or\nremoving it",
                            kSpongeTool, {"--mode"}, [](ToolOptions& options, const CliStep& step) {
                              options.spongeMode = *WordIndex(step.Option("--mode", "add"), kSpongeWords);
                            }));
}

}  // namespace lumaro
