// The commands of the Select menu: select-all, deselect, reselect,
// invert-selection, feather, expand, contract, layer-to-selection and
// stroke-selection.
#include "cli/CliSession.h"
#include "cli/CliStep.h"
#include "cli/CliToolSteps.h"
#include "selection/SelectionCommands.h"
#include "tools/ToolHost.h"

namespace lumaro {
namespace {

using SelectionCommand = std::function<bool(ImageDocument&, const CliStep&)>;

// Runs a command on the document; one that changed nothing fails the step
// (with the editor's message, or "not available now" when it showed none).
bool Run(CliSession& session, const CliStep& step, const SelectionCommand& command) {
  // Ready writes its own message when there is no image, so the step only has to fail here. The
  // test must come first, because Document() dereferences a pointer that is null before new or
  // open.
  if (!session.Ready()) return false;
  // The count shows whether the command explained its refusal. If it showed a message, the count
  // has risen and a second text would be noise. If it is still the same, the user has seen
  // nothing, and Fail names the step. Fail itself does not raise the count.
  const int before = session.MessageCount();
  if (command(session.Document(), step)) return true;
  if (session.MessageCount() == before) session.Fail(step.verb + QStringLiteral(": not available now"));
  return false;
}

// Both lambdas hold the function pointer by value, because the table keeps the spec long after
// this call has returned. The inner one only drops the step argument, so that commands without a
// number fit Run.
CliStepSpec Step(const char* verb, const char* help, bool (*command)(ImageDocument&)) {
  return {.verb = verb, .help = help, .run = [command](CliSession& session, const CliStep& step) {
            return Run(session, step, [command](ImageDocument& document, const CliStep&) { return command(document); });
          }};
}

// A command with one whole number in [low, high], as its dialog takes it.
CliStepSpec AmountStep(const char* verb, const char* synopsis, const char* help, int low, int high,
                       bool (*command)(ImageDocument&, int)) {
  // The lambdas keep verb and synopsis as bare pointers, so callers must pass string literals or
  // other text that outlives the table.
  return {.verb = verb,
          .synopsis = synopsis,
          .help = help,
          .minArgs = 1,
          .maxArgs = 1,
          .check = [verb, synopsis, low, high](const CliStep& step) -> QString {
            // Text that is no whole number and a number out of range get the same answer: "feather
            // 101" gives "feather R takes 0 to 100". Because this has passed before run is called,
            // run can dereference IntArg without testing it again.
            const auto value = IntArg(step.args[0]);
            if (!value || *value < low || *value > high)
              return QStringLiteral("%1 %2 takes %3 to %4").arg(verb, synopsis).arg(low).arg(high);
            return {};
          },
          .run = [command](CliSession& session, const CliStep& step) {
            return Run(session, step, [command](ImageDocument& document, const CliStep& s) {
              return command(document, *IntArg(s.args[0]));
            });
          }};
}

}  // namespace

void AppendSelectionSteps(std::vector<CliStepSpec>& steps) {
  steps.push_back(Step("select-all", "select the whole image", SelectAll));
  steps.push_back(Step("deselect", "remove the selection (reselect brings it back)", Deselect));
  steps.push_back(Step("reselect", "bring back the selection removed last", Reselect));
  steps.push_back(Step("invert-selection", "invert the selection", InvertSelection));
  // Feather is the one amount that may be 0; expand and contract start at 1.
  steps.push_back(AmountStep("feather", "R", "feather the selection by radius R (0 counts as 1)", 0, 100,
                             FeatherSelection));
  steps.push_back(AmountStep("expand", "N", "expand the selection by N pixels", 1, 50, ExpandSelection));
  steps.push_back(AmountStep("contract", "N", "contract the selection by N pixels", 1, 50, ContractSelection));
  steps.push_back(Step("layer-to-selection", "select the current layer's pixels (their coverage)", LayerToSelection));
  steps.push_back({.verb = "stroke-selection",
                   .synopsis = "W [--opacity P] [--color #RRGGBB]",
                   .help = "paint a border W pixels wide along the selection (or the layer's\n"
                           "edge without one) on the current layer; the colour defaults to the\n"
                           "foreground colour and becomes it",
                   .minArgs = 1,
                   .maxArgs = 1,
                   .valueOptions = {"--opacity", "--color"},
                   .check = [](const CliStep& step) -> QString {
                     const auto width = IntArg(step.args[0]);
                     if (!width || *width < 1 || *width > 50) return QStringLiteral("stroke-selection W takes 1 to 50");
                     // The default goes through the same parsing as a given value, so check and
                     // run must name the same fallback, "100".
                     const auto opacity = IntArg(step.Option("--opacity", "100"));
                     if (!opacity || *opacity < 0 || *opacity > 100) return QStringLiteral("--opacity takes 0 to 100");
                     if (step.Has("--color") && !ParseHexColour(step.Option("--color")))
                       return QStringLiteral("--color needs #RRGGBB");
                     return {};
                   },
                   .run = [](CliSession& session, const CliStep& step) {
                     ToolHost& tools = session.Tools();
                     // Read before Run has tested for an image. That is possible because the
                     // colours belong to the tool host and not to the document.
                     const uint32_t colour =
                         step.Has("--color") ? *ParseHexColour(step.Option("--color")) : tools.Foreground();
                     return Run(session, step, [&](ImageDocument& document, const CliStep& s) {
                       // Asked before SetColors, so that a step refused here leaves the foreground
                       // colour as it was. SetColors takes both colours, and the background is
                       // handed back unchanged.
                       if (!CanStrokeOutline(document)) return false;
                       tools.SetColors(colour, tools.Background());
                       return StrokeOutline(document, colour, *IntArg(s.args[0]),
                                            *IntArg(s.Option("--opacity", "100")));
                     });
                   }});
}

}  // namespace lumaro
