#pragma once
// The marching ants of the active view's selection outline. The outline
// thread ticks every 300 ms; each tick is handed to the user-interface
// thread (the only one that draws), which moves the pattern on by two pixels
// when the outline may move: the editor is the active application, no window
// frame is dragged, the view is shown, no dialog or gesture has frozen it
// (animatedOutline), the document has a selection and its outline tiles are
// current. The phase runs 100, 98, ..., 0, 100, ...
namespace lumaro {

class Workspace;

constexpr int kAntsStartPhase = 100;

// One tick: true when the phase moved and the outline must be drawn again.
bool AdvanceAnts(Workspace& workspace);

}  // namespace lumaro
