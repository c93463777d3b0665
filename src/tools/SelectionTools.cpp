#include "tools/SelectionTools.h"

#include <memory>

#include "tools/LassoTool.h"
#include "tools/MagicWandTool.h"
#include "tools/MarqueeTool.h"
#include "tools/PolygonLassoTool.h"
#include "tools/ToolHost.h"

namespace lumaro {

static_assert(int(SelectionMode::New) == int(CombineMode::New) && int(SelectionMode::Add) == int(CombineMode::Add) &&
              int(SelectionMode::Subtract) == int(CombineMode::Subtract) &&
              int(SelectionMode::Intersect) == int(CombineMode::Intersect));

void RegisterSelectionTools(ToolHost& host) {
  host.Register(kRectangleMarqueeTool, std::make_unique<MarqueeTool>(host, MarqueeTool::Shape::Rectangle));
  host.Register(kEllipseMarqueeTool, std::make_unique<MarqueeTool>(host, MarqueeTool::Shape::Ellipse));
  host.Register(kLassoTool, std::make_unique<LassoTool>(host));
  host.Register(kPolygonLassoTool, std::make_unique<PolygonLassoTool>(host));
  host.Register(kMagicWandTool, std::make_unique<MagicWandTool>(host));
}

}  // namespace lumaro
