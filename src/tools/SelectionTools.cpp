/*
 * Creates the selection tools and hands each to the registry under its own tool number. The
 * rectangle and ellipse marquees are two objects of one class, told apart by the shape passed to
 * them.
 */
#include "tools/SelectionTools.h"

#include <memory>

#include "tools/LassoTool.h"
#include "tools/MagicWandTool.h"
#include "tools/MarqueeTool.h"
#include "tools/PolygonLassoTool.h"
#include "tools/ToolRegistry.h"

namespace lumaro {

// SelectionTool::Combine casts SelectionMode straight to CombineMode, so renumbering either enum
// has to stop the build here instead of silently combining in the wrong mode.
static_assert(int(SelectionMode::New) == int(CombineMode::New) && int(SelectionMode::Add) == int(CombineMode::Add) &&
              int(SelectionMode::Subtract) == int(CombineMode::Subtract) &&
              int(SelectionMode::Intersect) == int(CombineMode::Intersect));

void RegisterSelectionTools(ToolContext& context, ToolRegistry& registry) {
  registry.Register(kRectangleMarqueeTool, std::make_unique<MarqueeTool>(context, MarqueeTool::Shape::Rectangle));
  registry.Register(kEllipseMarqueeTool, std::make_unique<MarqueeTool>(context, MarqueeTool::Shape::Ellipse));
  registry.Register(kLassoTool, std::make_unique<LassoTool>(context));
  registry.Register(kPolygonLassoTool, std::make_unique<PolygonLassoTool>(context));
  registry.Register(kMagicWandTool, std::make_unique<MagicWandTool>(context));
}

}  // namespace lumaro
