#pragma once
// Registers the brush tools and the patch tool.
namespace lumaro {

class ToolContext;
class ToolRegistry;

void RegisterBrushTools(ToolContext& context, ToolRegistry& registry);

}  // namespace lumaro
