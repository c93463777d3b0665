#pragma once

namespace lumaro {

class Workspace;

// Cleans the scratch store once the last document window has gone: drops every
// block but a fresh WorkBuffer, and returns an enlarged WorkBuffer to the
// start-up size.
void CleanScratchStore(Workspace& workspace);

}  // namespace lumaro
