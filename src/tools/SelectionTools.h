#pragma once
// The selection tools: rectangle and ellipse marquees, lasso, polygon lasso
// and magic wand.

namespace lumaro {

class ToolContext;
class ToolRegistry;

// Registers the five selection tools.
void RegisterSelectionTools(ToolContext& context, ToolRegistry& registry);

}  // namespace lumaro
