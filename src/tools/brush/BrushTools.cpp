#include "tools/brush/BrushTools.h"

#include <memory>

#include "tools/ToolHost.h"
#include "tools/brush/BrushTool.h"
#include "tools/brush/PatchTool.h"

namespace lumaro {

void RegisterBrushTools(ToolHost& host) {
  host.Register({kBrushTool, kEraserTool, kDodgeBurnTool, kSpongeTool, kBlurTool, kSharpenTool,
                 kCloneStampTool, kHealingBrushTool},
                std::make_unique<BrushTool>(host));
  host.Register(kPatchTool, std::make_unique<PatchTool>(host));
}

}  // namespace lumaro
