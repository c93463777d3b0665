/*
 * Registers one shared BrushTool under eight tool ids, so those tools run on the same object and
 * its state, and a separate PatchTool under its own id.
 */
#include "tools/brush/BrushTools.h"

#include <memory>

#include "tools/ToolRegistry.h"
#include "tools/brush/BrushTool.h"
#include "tools/brush/PatchTool.h"

namespace lumaro {

void RegisterBrushTools(ToolContext& context, ToolRegistry& registry) {
  registry.Register({kBrushTool, kEraserTool, kDodgeBurnTool, kSpongeTool, kBlurTool, kSharpenTool,
                     kCloneStampTool, kHealingBrushTool},
                    std::make_unique<BrushTool>(context));
  registry.Register(kPatchTool, std::make_unique<PatchTool>(context));
}

}  // namespace lumaro
