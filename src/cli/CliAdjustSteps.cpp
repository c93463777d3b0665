// The adjustments of the Image menu and the filters of the Filter menu as
// steps: levels, brightness-contrast, color-balance, saturation,
// shadows-highlights, desaturate, invert; blur, sharpen-once, sharpen,
// add-noise, mosaic, reduce-noise. Each takes its dialog's values, runs on the
// current layer inside the selection as the dialog's OK does and records its
// history state.
#include "adjust/ImageProcessor.h"
#include "cli/CliSession.h"
#include "cli/CliStep.h"
#include "platform/RandomNumbers.h"
#include "tools/ToolHost.h"

namespace lumaro {
namespace {

// An argument's range as the dialog takes it.
struct Range {
  // Only the pointer is kept, so the name must last as long as the steps do; the string literals
  // used here do.
  const char* name;
  // Both limits belong to the range: with 1 and 110, the values 1 and 110 pass while 0 and 111
  // fail.
  int low;
  int high;
};

// The whole-number arguments of a step, each checked against its range.
std::function<QString(const CliStep&)> CheckRanges(const char* verb, std::vector<Range> ranges) {
  // Argument i is checked against ranges[i], so the step must have at least as many arguments as
  // there are ranges; AdjustStep ensures that by setting minArgs and maxArgs to their number. The
  // first wrong argument decides the message, and an empty string means accepted.
  return [verb, ranges](const CliStep& step) -> QString {
    for (size_t i = 0; i < ranges.size(); ++i) {
      const auto value = IntArg(step.args[int(i)]);
      // The test for a number comes first, as the comparisons read the value. For example "blur
      // 111" gives "blur P takes 1 to 110", and so does "blur x".
      if (!value || *value < ranges[i].low || *value > ranges[i].high)
        return QStringLiteral("%1 %2 takes %3 to %4").arg(verb, ranges[i].name).arg(ranges[i].low).arg(ranges[i].high);
    }
    return {};
  };
}

// Needs a step that its check has accepted, because the result of IntArg is read without a test.
// The order of the arguments is kept, so v[0] in an adjustment belongs to the first range.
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
  // Tested before the processor is fetched and any Begin is called, so a refused step leaves the
  // document as it was.
  if (host.IsBusy() || !ImageProcessor::CanAdjust(session.Document())) {
    session.Fail(step.verb + QStringLiteral(": not available now"));
    return false;
  }
  ImageDocument& document = session.Document();
  // True from the adjustment means success, which includes values that ask for no change.
  if (adjustment(session.GetWorkspace().Adjustments(document), document, Values(step), step)) return true;
  session.Fail(step.verb + QStringLiteral(": failed"));
  return false;
}

// Takes the argument count, the check and the messages from the same ranges, so a range added to
// the list makes the step demand one more argument. The adjustment must then read it at the
// matching index.
CliStepSpec AdjustStep(const char* verb, const char* synopsis, const char* help, std::vector<Range> ranges,
                       Adjustment adjustment, QStringList flags = {}) {
  // Counted before ranges is moved into CheckRanges; a moved-from vector promises nothing about
  // its size.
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

// The order is shared with the LevelsSettings initializer and the ordering check below: 0 to 2 are
// the inputs, 3 and 4 the outputs. Moving an entry means changing both.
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
        // Compared with a default LevelsSettings, so the values that change nothing are defined in
        // one place, by that type.
        const bool changed = settings.inputBlack != initial.inputBlack || settings.inputMiddle != initial.inputMiddle ||
                             settings.inputWhite != initial.inputWhite || settings.outputBlack != initial.outputBlack ||
                             settings.outputWhite != initial.outputWhite;
        processor.BeginLevels(document);
        // The first argument is 1 to commit and 0 when nothing changed; in the second case the
        // result of FinishLevels does not count and the step succeeds. The call must stay to the
        // left of ||: turned round, unchanged values would skip it and leave BeginLevels without
        // its Finish.
        return processor.FinishLevels(changed ? 1 : 0, settings) || !changed;
      });
  // Taken as a copy before check is replaced, since the new check calls the old one. It also stays
  // valid after levels is moved into the list.
  const auto checkRanges = levels.check;
  levels.check = [checkRanges](const CliStep& step) -> QString {
    const QString wrong = checkRanges(step);
    if (!wrong.isEmpty()) return wrong;
    // Reached only when the five arguments are numbers in range, so reading them is sound. Both
    // comparisons are strict: 0 128 255 passes, while 0 0 255 is refused although each value is in
    // range.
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
        // Commits with 1 for any values, 0 and 0 included, so the result of the Finish call alone
        // decides.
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
        // The flag takes no part in this test: 0 0 0 with --preserve-luminosity counts as no
        // change and succeeds.
        const bool offCentre = v[0] != 0 || v[1] != 0 || v[2] != 0;
        return processor.FinishColorBalance(offCentre ? 1 : 0, settings) || !offCentre;
      },
      {QStringLiteral("--preserve-luminosity")}));

  steps.push_back(AdjustStep(
      "saturation", "S", "saturation of the current layer, -100 (grey) to 100; 0 changes nothing", {{"S", -100, 100}},
      [](ImageProcessor& processor, ImageDocument& document, const std::vector<int>& v, const CliStep&) {
        processor.BeginSaturation(document);
        // For 0 the Finish call still runs, with 0 as its first argument, and the right side makes
        // the step succeed. For -40 the first argument is 1 and the call's own result decides.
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

  // An empty list of ranges makes the count 0, so the step takes no arguments. The work is a
  // single call, without a Begin and Finish pair.
  steps.push_back(AdjustStep("desaturate", "", "every colour of the current layer to its grey", {},
                             [](ImageProcessor& processor, ImageDocument& document, const std::vector<int>&,
                                const CliStep&) { return processor.Desaturate(document); }));
  steps.push_back(AdjustStep("invert", "", "invert the colours of the current layer", {},
                             [](ImageProcessor& processor, ImageDocument& document, const std::vector<int>&,
                                const CliStep&) { return processor.Invert(document); }));
}

void AppendFilterSteps(std::vector<CliStepSpec>& steps) {
  steps.push_back(AdjustStep(
      "blur", "P",
      "blur the current layer: slider position 1 to 110 (up to 10 a light blur\n"
      "of strength P / 10, above it a box blur of radius P - 10 that spreads the layer)",
      {{"P", 1, 110}},
      [](ImageProcessor& processor, ImageDocument& document, const std::vector<int>& v, const CliStep&) {
        processor.BeginBlur(document);
        // The slider position is passed on unchanged. By the help text, 10 is a light blur of
        // strength 1 and 30 a box blur of radius 20.
        return processor.FinishBlur(1, v[0]);
      }));
  steps.push_back(AdjustStep("sharpen-once", "", "sharpen the current layer once (amount 10 over 3 x 3 pixels)", {},
                             [](ImageProcessor& processor, ImageDocument& document, const std::vector<int>&,
                                const CliStep&) { return processor.SharpenOnce(document); }));
  steps.push_back(AdjustStep(
      "sharpen", "AMOUNT RADIUS", "sharpen the current layer: AMOUNT 1 to 100, RADIUS 1 to 100",
      {{"AMOUNT", 1, 100}, {"RADIUS", 1, 100}},
      [](ImageProcessor& processor, ImageDocument& document, const std::vector<int>& v, const CliStep&) {
        processor.BeginSharpen(document);
        return processor.FinishSharpen(1, v[0], v[1]);
      }));
  CliStepSpec noise = AdjustStep(
      "add-noise", "AMOUNT [--mono] [--seed N]",
      "add noise to the current layer: AMOUNT 0 to 100, --mono for grey noise;\n"
      "--seed N repeats the same noise (the time seeds it otherwise)",
      {{"AMOUNT", 0, 100}},
      [](ImageProcessor& processor, ImageDocument& document, const std::vector<int>& v, const CliStep& step) {
        // Stays empty without --seed, which differs from a given seed of 0.
        std::optional<uint32_t> seed;
        // The check below has refused text and negative numbers, so the value can be read and the
        // cast to unsigned keeps it.
        if (step.Has(QStringLiteral("--seed"))) seed = uint32_t(*IntArg(step.Option(QStringLiteral("--seed"))));
        processor.BeginAddNoise(document, LibraryRandomNumbers(), seed);
        return processor.FinishAddNoise(1, v[0], step.Has(QStringLiteral("--mono")));
      },
      {QStringLiteral("--mono")});
  // --seed is followed by a value, so it is listed here and not among the flags, which are all
  // that AdjustStep accepts.
  noise.valueOptions = {QStringLiteral("--seed")};
  const auto checkNoise = noise.check;
  noise.check = [checkNoise](const CliStep& step) -> QString {
    const QString wrong = checkNoise(step);
    if (!wrong.isEmpty()) return wrong;
    if (step.Has(QStringLiteral("--seed"))) {
      const auto seed = IntArg(step.Option(QStringLiteral("--seed")));
      // 0 passes. -1 is refused here because the cast in run would turn it into 4294967295.
      if (!seed || *seed < 0) return QStringLiteral("add-noise --seed takes a whole number 0 or more");
    }
    return {};
  };
  steps.push_back(std::move(noise));
  steps.push_back(AdjustStep(
      "mosaic", "CELL", "mosaic of the current layer with cells of CELL x CELL pixels (2 to 200)", {{"CELL", 2, 200}},
      [](ImageProcessor& processor, ImageDocument& document, const std::vector<int>& v, const CliStep&) {
        processor.BeginMosaic(document);
        return processor.FinishMosaic(1, v[0]);
      }));

  // The order must match kKinds in run, where the word's index picks the kind: "coarse" has index
  // 2 and gives NoiseReduction::Coarse. Being static, the list can be used by the closures without
  // a capture after this function has returned.
  static const QStringList kNoiseKinds = {QStringLiteral("fine"), QStringLiteral("medium"), QStringLiteral("coarse"),
                                          QStringLiteral("grey")};
  // Built without AdjustStep, because its argument is a word instead of a number in a range and
  // its success is read from the session.
  steps.push_back(CliStepSpec{
      .verb = "reduce-noise",
      .synopsis = "fine|medium|coarse|grey",
      .help = "reduce noise in the current layer: fine specks (1-2 pixels), medium\n"
              "(3-5), coarse (6-9) or grey specks (3-5)",
      .minArgs = 1,
      .maxArgs = 1,
      .check = [](const CliStep& step) -> QString {
        return WordIndex(step.args[0], kNoiseKinds) ? QString()
                                                    : QStringLiteral("reduce-noise takes fine, medium, coarse or grey");
      },
      .run = [](CliSession& session, const CliStep& step) {
        if (!session.Ready()) return false;
        ToolHost& host = session.Tools();
        if (host.IsBusy() || !ImageProcessor::CanAdjust(session.Document())) {
          session.Fail(step.verb + QStringLiteral(": not available now"));
          return false;
        }
        constexpr NoiseReduction kKinds[] = {NoiseReduction::Fine, NoiseReduction::Medium, NoiseReduction::Coarse,
                                             NoiseReduction::Grey};
        // No to the large-layer question ends the step without a change, as
        // in the editor; the step then fails with the question shown.
        const CliSession::StepMark before = session.Mark();
        ImageDocument& document = session.Document();
        const NoiseReduction kind = kKinds[*WordIndex(step.args[0], kNoiseKinds)];
        session.GetWorkspace().Adjustments(document).ReduceNoise(document, kind);
        // Success is judged against the mark, which therefore has to be taken before ReduceNoise
        // runs.
        return session.Succeeded(before);
      }});
}

}  // namespace lumaro
