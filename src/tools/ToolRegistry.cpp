/*
 * Owns the registered tools in one list and finds them through a map of plain pointers, which stay
 * valid as the list grows.
 */
#include "tools/ToolRegistry.h"

namespace lumaro {

void ToolRegistry::Register(std::initializer_list<ToolId> ids, std::unique_ptr<Tool> tool) {
  if (!tool) {
    for (const ToolId id : ids) toolById_.erase(id);
    return;
  }
  Tool* kept = tools_.emplace_back(std::move(tool)).get();
  for (const ToolId id : ids) toolById_[id] = kept;
}

Tool* ToolRegistry::ToolFor(int id) const {
  const auto found = toolById_.find(id);
  return found == toolById_.end() ? nullptr : found->second;
}

}  // namespace lumaro
