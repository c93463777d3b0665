// The layer commands and the history: new, duplicate, delete, select, move,
// opacity, visibility, links, merges, trim, rasterize, align, distribute,
// the move tool's nudge, undo, redo and history jumps.
#include "cli/CliSession.h"
#include "cli/CliStep.h"
#include "history/History.h"

namespace lumaro {
namespace {

// A word's place in this list is added to the first edge code of a command, so the order must
// match the six consecutive edge codes of LayerManager for both aligning and distributing. "left"
// is at place 3 and becomes kAlignTop + 3 or kDistributeTop + 3; moving a word here silently picks
// another edge.
const QStringList kEdgeWords{"top", "vcenter", "bottom", "left", "hcenter", "right"};

using LayerChange = std::function<bool(LayerManager&)>;

// Runs a change of the layers; a change that did nothing fails the step
// (with the editor's message, or with "not available now" when it showed none).
bool Change(CliSession& session, const CliStep& step, const LayerChange& change) {
  // No message is added here; the step simply fails and the change is not tried.
  if (!session.Ready()) return false;
  // Taken before the change, so that afterwards a higher count shows that the editor has already
  // told the user why it refused.
  const int before = session.MessageCount();
  if (session.Document().ChangeLayers(change, true)) return true;
  // An unchanged count means the refusal was silent, so the step names itself, for example
  // "layer-up: not available now". After an editor message a second line would only repeat the
  // failure.
  if (session.MessageCount() == before) session.Fail(step.verb + QStringLiteral(": not available now"));
  return false;
}

// Wraps a command that takes no arguments. The change is captured by value, so the spec keeps its
// own copy and can stay in the step table after this call has returned.
CliStepSpec LayerStep(const char* verb, const char* help, LayerChange change) {
  return {.verb = verb,
          .help = help,
          .run = [change](CliSession& session, const CliStep& step) { return Change(session, step, change); }};
}

// A step with whole-number arguments.
CliStepSpec NumberStep(const char* verb, const char* synopsis, const char* help, int count,
                       std::function<bool(LayerManager&, const std::vector<int>&)> change) {
  // The check keeps the bare verb and synopsis pointers, so callers must pass strings that live as
  // long as the step table, as string literals do. Equal minimum and maximum make the argument
  // count exact.
  return {.verb = verb,
          .synopsis = synopsis,
          .help = help,
          .minArgs = count,
          .maxArgs = count,
          .check = [verb, synopsis](const CliStep& step) -> QString {
            // RunCli takes the required arguments without looking at them, so a word such as "abc"
            // arrives here: "layer-opacity abc" is refused with "layer-opacity needs P" before any
            // step has run.
            for (const QString& arg : step.args)
              if (!IntArg(arg)) return QStringLiteral("%1 needs %2").arg(verb, synopsis);
            return {};
          },
          .run = [change](CliSession& session, const CliStep& step) {
            std::vector<int> numbers;
            // The dereference relies on the check above having accepted every argument; run must
            // not be called for a step that was not checked.
            for (const QString& arg : step.args) numbers.push_back(*IntArg(arg));
            // Only the form of the numbers has been checked so far, and their range is left to the
            // change. "layer-opacity 150" is therefore understood as a step and fails when it
            // runs, with exit code 1 instead of 2.
            return Change(session, step, [&](LayerManager& layers) { return change(layers, numbers); });
          }};
}

// Serves both align and distribute: they share the edge words and differ only in their first edge
// code and in the LayerManager method called through the member pointer.
CliStepSpec EdgeStep(const char* verb, const char* help, int firstEdge, bool (LayerManager::*command)(int)) {
  return {.verb = verb,
          .synopsis = "top|vcenter|bottom|left|hcenter|right",
          .help = help,
          .minArgs = 1,
          .maxArgs = 1,
          .check = [verb](const CliStep& step) -> QString {
            return WordIndex(step.args[0], kEdgeWords)
                       ? QString()
                       : QStringLiteral("%1 takes top, vcenter, bottom, left, hcenter or right").arg(verb);
          },
          .run = [firstEdge, command](CliSession& session, const CliStep& step) {
            // "align hcenter" finds the word at place 4 and passes kAlignTop + 4. The word is
            // known to be in the list because the check has looked it up.
            const int edge = firstEdge + *WordIndex(step.args[0], kEdgeWords);
            return Change(session, step, [&](LayerManager& layers) { return (layers.*command)(edge); });
          }};
}

// Builds a "set" out of a toggle by acting only when the current state differs from the wanted
// one, given as 0 or 1.
bool SetVisible(LayerManager& layers, int visible) {
  const int position = layers.GetCurrentPosition();
  const LayerPtr layer = layers.GetLayerAt(position);
  // Without the comparison the toggle would show a hidden layer that layer-hide was asked to hide.
  // Returning false makes Change fail the step, so hiding a layer that is already hidden stops the
  // run.
  if (!layer || layer->visible == visible) return false;
  layers.ToggleVisibleAt(position);
  return true;
}

// Works on the History directly and not through ChangeLayers, since it moves among recorded states
// and does not make a new change. The move function must test that its target exists before
// moving, and return false with the history untouched when it does not.
bool HistoryStepTo(CliSession& session, const CliStep& step, const std::function<bool(History&)>& move) {
  if (!session.Ready()) return false;
  if (move(session.Document().GetHistory())) return true;
  session.Fail(step.verb + QStringLiteral(": not available now"));
  return false;
}

}  // namespace

// The order of the calls is the order of the steps in the help text. FindStep returns the first
// spec with a matching verb, so a verb used twice would hide the later one.
void AppendLayerSteps(std::vector<CliStepSpec>& steps) {
  using Merge = LayerManager::MergeMode;
  steps.push_back(LayerStep("layer-new", "a new empty layer above the current one",
                            [](LayerManager& l) { return l.NewLayer(); }));
  steps.push_back(LayerStep("layer-duplicate", "a copy of the current layer above it",
                            [](LayerManager& l) { return l.DuplicateCurrentLayer(); }));
  steps.push_back(LayerStep("layer-delete", "delete the current layer",
                            [](LayerManager& l) { return l.DeleteCurrentLayer(); }));
  steps.push_back(NumberStep("layer-select", "N", "make layer N current (1 = bottom)", 1,
                             [](LayerManager& l, const std::vector<int>& n) {
                               // Positions count from 1, and the top layer is GetLayerCount().
                               // With 3 layers, 1 to 3 are accepted and 0 and 4 fail. Selecting
                               // the layer that is already current still succeeds.
                               if (n[0] < 1 || n[0] > l.GetLayerCount()) return false;
                               l.SelectLayerAt(n[0]);
                               return true;
                             }));
  steps.push_back(LayerStep("layer-up", "move the current layer up by one",
                            [](LayerManager& l) { return l.MoveCurrentLayer(true, 1); }));
  steps.push_back(LayerStep("layer-down", "move the current layer down by one",
                            [](LayerManager& l) { return l.MoveCurrentLayer(false, 1); }));
  steps.push_back(NumberStep("layer-opacity", "P", "the current layer's opacity, 0 to 100", 1,
                             [](LayerManager& l, const std::vector<int>& n) {
                               // Both ends are allowed. Setting the opacity the layer already has
                               // also counts as success, unlike hiding a hidden layer.
                               if (n[0] < 0 || n[0] > 100) return false;
                               l.SetLayerOpacity(n[0], true);
                               return true;
                             }));
  steps.push_back(LayerStep("layer-hide", "hide the current layer", [](LayerManager& l) { return SetVisible(l, 0); }));
  steps.push_back(LayerStep("layer-show", "show the current layer", [](LayerManager& l) { return SetVisible(l, 1); }));
  steps.push_back(NumberStep("layer-link", "N", "link layer N to the current layer, or unlink it", 1,
                             [](LayerManager& l, const std::vector<int>& n) {
                               // The current layer cannot be linked to itself, so its own number
                               // is refused along with those out of range. The call below is a
                               // toggle: giving the same N twice undoes the first step.
                               if (n[0] < 1 || n[0] > l.GetLayerCount() || n[0] == l.GetCurrentPosition()) return false;
                               l.ToggleLink(n[0]);
                               return true;
                             }));
  // The link count is tested first, so with no linked layers the merge is not even tried and the
  // step fails.
  steps.push_back(LayerStep("merge-linked", "merge the layers linked to the current one",
                            [](LayerManager& l) { return l.CurrentLinkCount() > 0 && l.MergeLayers(Merge::Linked); }));
  steps.push_back(LayerStep("merge-visible", "merge the visible layers",
                            [](LayerManager& l) { return l.MergeLayers(Merge::Visible); }));
  steps.push_back(LayerStep("merge-all", "merge all layers", [](LayerManager& l) { return l.MergeLayers(Merge::All); }));
  steps.push_back(LayerStep("trim-layer", "clear the transparent border of the current layer",
                            [](LayerManager& l) { return l.TrimTransparentEdges(); }));
  steps.push_back(LayerStep("rasterize-layer", "turn the current text or curve layer into pixels",
                            [](LayerManager& l) { return l.RasterizeLayer(); }));
  steps.push_back(EdgeStep("align", "align the layers linked to the current one on its edge",
                           LayerManager::kAlignTop, &LayerManager::AlignLinked));
  steps.push_back(EdgeStep("distribute", "spread the linked layers evenly by that edge",
                           LayerManager::kDistributeTop, &LayerManager::DistributeLinked));
  // Either distance may be negative, as in "layer-offset -5 3": only words starting with two
  // dashes are taken as step options.
  steps.push_back(NumberStep("layer-offset", "DX DY", "move the current layer as the move tool's arrow keys do", 2,
                             [](LayerManager& l, const std::vector<int>& n) {
                               return l.NudgeCurrentLayer(n[0], n[1]);
                             }));
  steps.push_back({.verb = "undo",
                   .help = "one history state back",
                   .run = [](CliSession& session, const CliStep& step) {
                     return HistoryStepTo(session, step, [](History& h) {
                       // The test comes first because StepBack gives no result that is used here;
                       // at the oldest state the step fails and the history stays as it is.
                       if (!h.CanStepBack()) return false;
                       h.StepBack();
                       return true;
                     });
                   }});
  steps.push_back({.verb = "redo",
                   .help = "one history state forward",
                   .run = [](CliSession& session, const CliStep& step) {
                     return HistoryStepTo(session, step, [](History& h) {
                       // The mirror of undo: with no later state to go to, the step fails.
                       if (!h.CanStepForward()) return false;
                       h.StepForward();
                       return true;
                     });
                   }});
  steps.push_back({.verb = "history",
                   .synopsis = "N",
                   .help = "jump to history row N (0 = the start row)",
                   .minArgs = 1,
                   .maxArgs = 1,
                   .check = [](const CliStep& step) {
                     return IntArg(step.args[0]) ? QString() : QStringLiteral("history needs N");
                   },
                   .run = [](CliSession& session, const CliStep& step) {
                     const int row = *IntArg(step.args[0]);
                     return HistoryStepTo(session, step, [row](History& h) {
                       // Row 0 is the start row and comes before the recorded states, so the last
                       // valid row equals the state count. With 4 states, rows 0 to 4 can be
                       // reached and 5 fails.
                       if (row < 0 || row > h.GetStateCount()) return false;
                       h.JumpTo(row, 1);
                       return true;
                     });
                   }});
}

}  // namespace lumaro
