#include "tools/ToolHost.h"

namespace lumaro {

ToolHost::ToolHost() = default;
ToolHost::~ToolHost() = default;

void ToolHost::EnqueueFiles(const QStringList& paths) {
  for (const QString& path : paths) queue_.push_back(path);
  if (queue_.empty()) return;
  mode = kFileQueueMode;
  busy.store(1);
}

QString ToolHost::TakeNextFile() {
  if (queue_.empty()) {
    EndFileQueue();
    return {};
  }
  QString next = queue_.front();
  queue_.pop_front();
  return next;
}

void ToolHost::EndFileQueue() {
  queue_.clear();
  if (mode == kFileQueueMode) {
    mode = 0;
    busy.store(0);
  }
}

// ---- tools ----------------------------------------------------------------------

void ToolHost::Register(std::initializer_list<ToolId> ids, std::unique_ptr<Tool> tool) {
  if (!tool) {
    for (const ToolId id : ids) toolById_.erase(id);
    return;
  }
  Tool* kept = tools_.emplace_back(std::move(tool)).get();
  for (const ToolId id : ids) toolById_[id] = kept;
}

Tool* ToolHost::ToolFor(int id) const {
  const auto found = toolById_.find(id);
  return found == toolById_.end() ? nullptr : found->second;
}

void ToolHost::OnToolMouseDown(const ToolInput& input) {
  if (Tool* tool = Current()) tool->Press(input);
}

void ToolHost::OnToolMouseMove(const ToolInput& input) {
  if (Tool* tool = Current()) tool->Move(input);
}

void ToolHost::OnToolMouseUp(const ToolInput& input) {
  if (Tool* tool = Current()) tool->Release(input);
}

void ToolHost::OnToolDoubleClick(const ToolInput& input) {
  if (Tool* tool = Current()) tool->DoubleClick(input);
}

void ToolHost::OnToolKeyDown(const ToolKey& key) {
  if (Tool* tool = Current()) tool->KeyDown(key);
}

void ToolHost::OnToolKeyUp(const ToolKey& key) {
  if (Tool* tool = Current()) tool->KeyUp(key);
}

void ToolHost::OnToolChar(const ToolKey& key) {
  if (Tool* tool = Current()) tool->Character(key);
}

void ToolHost::OnToolCaptureLost() {
  if (Tool* tool = Current()) tool->CaptureLost();
}

void ToolHost::DrawToolOverlay(OverlayPainter& painter, const CanvasViewGeometry& view) {
  if (Tool* tool = Current()) tool->DrawOverlay(painter, view);
}

void ToolHost::OnToolDragEnter(const ToolInput& input) {
  if (Tool* tool = Current()) tool->DragEnter(input);
}

void ToolHost::OnToolDragOver(const ToolInput& input) {
  if (Tool* tool = Current()) tool->DragOver(input);
}

void ToolHost::OnToolDragLeave(const ToolInput& input) {
  if (Tool* tool = Current()) tool->DragLeave(input);
}

void ToolHost::OnToolDrop(const ToolInput& input) {
  if (Tool* tool = Current()) tool->Drop(input);
}

}  // namespace lumaro
