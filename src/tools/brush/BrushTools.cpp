#include "tools/brush/BrushTools.h"

#include <memory>

#include "tools/ToolHost.h"
#include "tools/brush/BrushTool.h"

namespace lumaro {

void RegisterBrushTools(ToolHost& host) {
  host.Register({kBrushTool, kEraserTool, kDodgeBurnTool, kSpongeTool, kBlurTool, kSharpenTool},
                std::make_unique<BrushTool>(host));
}

}  // namespace lumaro
