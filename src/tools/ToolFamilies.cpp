// The families of tools, one line each, in the order they register.
#include "tools/SelectionTools.h"
#include "tools/ToolRegistry.h"
#include "tools/ViewTools.h"
#include "tools/brush/BrushTools.h"

namespace lumaro {
namespace {

using RegisterFamily = void (*)(ToolContext& context, ToolRegistry& registry);

constexpr RegisterFamily kFamilies[] = {
    RegisterSelectionTools,
    RegisterBrushTools,
    RegisterViewTools,
};

}  // namespace

void RegisterToolFamilies(ToolContext& context, ToolRegistry& registry) {
  for (const RegisterFamily family : kFamilies) family(context, registry);
}

}  // namespace lumaro
