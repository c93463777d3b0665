/*
 * Moves the marching ants on by one step when the active document's outline may move.
 */
#include "workspace/OutlineAnimation.h"

#include "document/ImageDocument.h"
#include "workspace/Workspace.h"

namespace lumaro {

bool AdvanceAnts(Workspace& workspace) {
  ImageDocument* document = workspace.activeDocument;
  if (!document || !workspace.ApplicationActive() || workspace.FrameDragging() ||
      !document->display.view.valid || workspace.toolHost.animatedOutline.load() != 1 ||
      !document->Layers().HasSelection() || document->display.outlineCurrent.load() != 1)
    return false;
  int phase = workspace.AntsPhase() - 2;
  // Phase 0 gives -2 and wraps to 100, so a full cycle has 51 phases.
  if (phase < 0) phase = kAntsStartPhase;
  workspace.SetAntsPhase(phase);
  return true;
}

}  // namespace lumaro
