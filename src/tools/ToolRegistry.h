#pragma once
// The tools by number. The registry keeps every tool registered and serves
// the given numbers with it (one object may serve a family of tools).
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "tools/Tool.h"
#include "tools/ToolId.h"

namespace lumaro {

class ToolContext;

class ToolRegistry {
 public:
  // A number registered again is served by the newer tool, and a null tool
  // leaves the numbers without one; a tool no longer serving stays alive
  // until the registry ends.
  void Register(std::initializer_list<ToolId> ids, std::unique_ptr<Tool> tool);
  void Register(ToolId id, std::unique_ptr<Tool> tool) { Register({id}, std::move(tool)); }
  // The tool serving a number; null when none does.
  Tool* ToolFor(int id) const;
  // Every tool registered, in the order of registration.
  const std::vector<std::unique_ptr<Tool>>& Tools() const { return tools_; }

 private:
  std::vector<std::unique_ptr<Tool>> tools_;
  std::unordered_map<int, Tool*> toolById_;
};

// Registers the tools of every family, each family from its own file, in a
// fixed order (ToolFamilies.cpp). The tools work in the context given.
void RegisterToolFamilies(ToolContext& context, ToolRegistry& registry);

}  // namespace lumaro
