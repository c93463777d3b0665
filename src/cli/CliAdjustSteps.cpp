// The adjustments of the Image menu as steps: levels, brightness-contrast,
// color-balance, saturation, shadows-highlights, desaturate and invert. Each
// takes its dialog's values, runs on the current layer inside the selection
// as the dialog's OK does and records its history state.
#include "adjust/ImageProcessor.h"
#include "cli/CliSession.h"
#include "cli/CliStep.h"
#include "tools/ToolHost.h"

namespace lumaro {
namespace {

// An argument's range as the dialog takes it.
struct Range {
  const char* name;
  int low;
  int high;
};

// The whole-number arguments of a step, each checked against its range.
std::function<QString(const CliStep&)> CheckRanges(const char* verb, std::vector<Range> ranges) {
  return [verb, ranges](const CliStep& step) -> QString {
    for (size_t i = 0; i < ranges.size(); ++i) {
      const auto value = IntArg(step.args[int(i)]);
      if (!value || *value < ranges[i].low || *value > ranges[i].high)
        return QStringLiteral("%1 %2 takes %3 to %4").arg(verb, ranges[i].name).arg(ranges[i].low).arg(ranges[i].high);
    }
    return {};
  };
}

std::vector<int> Values(const CliStep& step) {
  std::vector<int> values;
  for (const QString& arg : step.args) values.push_back(*IntArg(arg));
  return values;
}

using Adjustment = std::function<bool(ImageProcessor&, ImageDocument&, const std::vector<int>&, const CliStep&)>;

// Runs an adjustment on the session's document; a refused one (no pixel
// layer) fails the step. The adjustment gives false when its commit failed.
bool RunAdjustment(CliSession& session, const CliStep& step, const Adjustment& adjustment) {
  if (!session.Ready()) return false;
  ToolHost& host = session.Tools();
  if (host.IsBusy() || !ImageProcessor::CanAdjust(session.Document())) {
    session.Fail(step.verb + QStringLiteral(": not available now"));
    return false;
  }
  if (adjustment(host.processor, session.Document(), Values(step), step)) return true;
  session.Fail(step.verb + QStringLiteral(": failed"));
  return false;
}

CliStepSpec AdjustStep(const char* verb, const char* synopsis, const char* help, std::vector<Range> ranges,
                       Adjustment adjustment, QStringList flags = {}) {
  const int count = int(ranges.size());
  return {.verb = verb,
          .synopsis = synopsis,
          .help = help,
          .minArgs = count,
          .maxArgs = count,
          .flags = std::move(flags),
          .check = CheckRanges(verb, std::move(ranges)),
          .run = [adjustment](CliSession& session, const CliStep& step) {
            return RunAdjustment(session, step, adjustment);
          }};
}

constexpr Range kLevel[] = {{"IN_BLACK", 0, 255}, {"IN_MID", 0, 255}, {"IN_WHITE", 0, 255},
                            {"OUT_BLACK", 0, 255}, {"OUT_WHITE", 0, 255}};

}  // namespace

void AppendAdjustSteps(std::vector<CliStepSpec>& steps) {
  CliStepSpec levels = AdjustStep(
      "levels", "IN_BLACK IN_MID IN_WHITE OUT_BLACK OUT_WHITE",
      "levels of the current layer: input black < middle < white (0-255),\n"
      "output black and white (0-255); the initial values change nothing",
      {std::begin(kLevel), std::end(kLevel)},
      [](ImageProcessor& processor, ImageDocument& document, const std::vector<int>& v, const CliStep&) {
        const LevelsSettings settings{v[0], v[1], v[2], v[3], v[4]};
        const LevelsSettings initial;
        const bool changed = settings.inputBlack != initial.inputBlack || settings.inputMiddle != initial.inputMiddle ||
                             settings.inputWhite != initial.inputWhite || settings.outputBlack != initial.outputBlack ||
                             settings.outputWhite != initial.outputWhite;
        processor.BeginLevels(document);
        return processor.FinishLevels(changed ? 1 : 0, settings) || !changed;
      });
  const auto checkRanges = levels.check;
  levels.check = [checkRanges](const CliStep& step) -> QString {
    const QString wrong = checkRanges(step);
    if (!wrong.isEmpty()) return wrong;
    if (!(*IntArg(step.args[0]) < *IntArg(step.args[1]) && *IntArg(step.args[1]) < *IntArg(step.args[2])))
      return QStringLiteral("levels needs IN_BLACK < IN_MID < IN_WHITE");
    return {};
  };
  steps.push_back(std::move(levels));

  steps.push_back(AdjustStep(
      "brightness-contrast", "B C", "brightness B and contrast C of the current layer (each -100 to 100)",
      {{"B", -100, 100}, {"C", -100, 100}},
      [](ImageProcessor& processor, ImageDocument& document, const std::vector<int>& v, const CliStep&) {
        processor.BeginBrightnessContrast(document);
        return processor.FinishBrightnessContrast(1, v[0], v[1]);
      }));

  steps.push_back(AdjustStep(
      "color-balance", "CR MG YB [--preserve-luminosity]",
      "colour balance of the current layer: cyan-red, magenta-green and\n"
      "yellow-blue, each -100 to 100; all 0 changes nothing",
      {{"CR", -100, 100}, {"MG", -100, 100}, {"YB", -100, 100}},
      [](ImageProcessor& processor, ImageDocument& document, const std::vector<int>& v, const CliStep& step) {
        const ColorBalanceSettings settings{v[0], v[1], v[2], step.Has(QStringLiteral("--preserve-luminosity"))};
        processor.BeginColorBalance(document);
        const bool offCentre = v[0] != 0 || v[1] != 0 || v[2] != 0;
        return processor.FinishColorBalance(offCentre ? 1 : 0, settings) || !offCentre;
      },
      {QStringLiteral("--preserve-luminosity")}));

  steps.push_back(AdjustStep(
      "saturation", "S", "saturation of the current layer, -100 (grey) to 100; 0 changes nothing", {{"S", -100, 100}},
      [](ImageProcessor& processor, ImageDocument& document, const std::vector<int>& v, const CliStep&) {
        processor.BeginSaturation(document);
        return processor.FinishSaturation(v[0] != 0 ? 1 : 0, v[0]) || v[0] == 0;
      }));

  steps.push_back(AdjustStep(
      "shadows-highlights", "SHADOWS HIGHLIGHTS RANGE",
      "shadows/highlights of the current layer: SHADOWS and HIGHLIGHTS 0 to 100,\n"
      "RANGE 1 to 256 (the dialog starts at 50 0 30)",
      {{"SHADOWS", 0, 100}, {"HIGHLIGHTS", 0, 100}, {"RANGE", 1, 256}},
      [](ImageProcessor& processor, ImageDocument& document, const std::vector<int>& v, const CliStep&) {
        processor.BeginShadowsHighlights(document);
        return processor.FinishShadowsHighlights(1, {v[0], v[1], v[2]});
      }));

  steps.push_back(AdjustStep("desaturate", "", "every colour of the current layer to its grey", {},
                             [](ImageProcessor& processor, ImageDocument& document, const std::vector<int>&,
                                const CliStep&) { return processor.Desaturate(document); }));
  steps.push_back(AdjustStep("invert", "", "invert the colours of the current layer", {},
                             [](ImageProcessor& processor, ImageDocument& document, const std::vector<int>&,
                                const CliStep&) { return processor.Invert(document); }));
}

}  // namespace lumaro
