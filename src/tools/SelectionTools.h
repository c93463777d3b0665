#pragma once
// The selection tools: rectangle and ellipse marquees, lasso, polygon lasso
// and magic wand.

namespace lumaro {

class ToolHost;

// Registers the five selection tools with the host.
void RegisterSelectionTools(ToolHost& host);

}  // namespace lumaro
