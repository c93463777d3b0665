#pragma once
// Registers the brush tools with the tool host.
namespace lumaro {

class ToolHost;

void RegisterBrushTools(ToolHost& host);

}  // namespace lumaro
