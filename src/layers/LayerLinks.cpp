// Link groups: every member holds the whole member list (its own id included,
// in joining order) and the same count.
#include <algorithm>

#include "layers/LayerManager.h"
#include "platform/MessagePrompt.h"

namespace lumaro {
namespace {

using LinkList = std::array<uint16_t, kMaxLinks>;

// list without id (order kept); returns the new count.
int Without(const LinkList& list, int count, int id, LinkList& out) {
  int n = 0;
  for (int i = 0; i < count; ++i)
    if (int(list[i]) != id) out[n++] = list[i];
  return n;
}

}  // namespace

// Copies the list and count to the layers in the stack whose id is on the list. The layer in skip
// is left alone: it is either leaving the group or the one whose own list is passed in.
void LayerManager::WriteGroup(const LinkList& list, int count, const Layer* skip) {
  for (const LayerPtr& layer : layers_) {
    if (layer.get() == skip) continue;
    bool member = false;
    for (int i = 0; i < count && !member; ++i) member = int(list[i]) == layer->id;
    if (!member) continue;
    layer->links = list;
    layer->linkCount = count;
  }
}

void LayerManager::ToggleLink(int position) {
  LayerPtr target = GetLayerAt(position);
  LayerPtr current = GetCurrentLayer();
  if (!target || !current || target->id == current->id) return;
  EnsureLinks();

  if (current->LinksContain(target->id)) {
    // The target leaves the current layer's group.
    target->linkCount = 0;
    // Taking one of two members out would leave a group of one, so both counts go to 0. A larger
    // group gets the shortened list written to its remaining members.
    if (current->linkCount == 2) {
      current->linkCount = 0;
      return;
    }
    LinkList rest{};
    const int count = Without(current->links, current->linkCount, target->id, rest);
    WriteGroup(rest, count, target.get());
    return;
  }

  if (current->linkCount >= kMaxLinks) {
    ShowMessage(QStringLiteral("最多只能链接127个图层!"));
    return;
  }

  if (target->linkCount > 0) {
    // The target first leaves its own group.
    const LinkList old = target->links;
    const int oldCount = target->linkCount;
    if (oldCount == 2) {
      for (int i = 0; i < 2; ++i)
        if (LayerPtr member = FindLayer(old[i])) member->linkCount = 0;
    } else {
      LinkList rest{};
      const int count = Without(old, oldCount, target->id, rest);
      WriteGroup(rest, count, target.get());
    }
    target->linkCount = 0;
  }
  // A new group starts with the current layer's own id. For ids 5 and 9 the list becomes 5, then
  // 5, 9 with count 2, and WriteGroup hands the same list to layer 9.
  if (current->linkCount == 0) {
    current->links[0] = uint16_t(current->id);
    current->linkCount = 1;
  }
  current->links[current->linkCount] = uint16_t(target->id);
  ++current->linkCount;
  WriteGroup(current->links, current->linkCount, current.get());
}

// Returns 1 when linked layers agree on the count and on the first linkCount entries; what lies
// beyond those is ignored. A listed id without a layer also fails, and EnsureLinks then clears the
// links of the whole stack.
int LayerManager::ValidateLinks() {
  for (const LayerPtr& layer : layers_) {
    if (layer->linkCount < 0) {
      ShowInternalError(1021);
      return 0;
    }
    // A count beyond the list's room cannot be a group.
    if (layer->linkCount > kMaxLinks) return 0;
    for (int i = 0; i < layer->linkCount; ++i) {
      const int id = layer->links[i];
      if (id == layer->id) continue;
      LayerPtr member = FindLayer(id);
      if (!member || member->linkCount != layer->linkCount) return 0;
      if (!std::equal(layer->links.begin(), layer->links.begin() + layer->linkCount, member->links.begin())) return 0;
    }
  }
  return 1;
}

void LayerManager::ClearLinks() {
  bool any = false;
  for (const LayerPtr& layer : layers_) {
    if (layer->linkCount != 0) any = true;
    layer->linkCount = 0;
  }
  if (history_) history_->ClearHeldLinks();
  if (any) host_.RefreshLayersPalette();
}

void LayerManager::EnsureLinks() {
  if (!ValidateLinks()) ClearLinks();
}

// The new id takes the old one's place, so order and count stay: 5, 9, 12 with 9 replaced by 20
// becomes 5, 20, 12. The other members get the new list and keep their counts, because the group's
// size has not changed.
void LayerManager::TransferLinks(Layer& newLayer, const Layer& oldLayer) {
  const int count = std::clamp(oldLayer.linkCount, 0, kMaxLinks);
  LinkList list = oldLayer.links;
  for (int i = 0; i < count; ++i)
    if (int(list[i]) == oldLayer.id) list[i] = uint16_t(newLayer.id);
  newLayer.links = list;
  newLayer.linkCount = oldLayer.linkCount;
  for (const LayerPtr& layer : layers_) {
    if (layer.get() == &newLayer) continue;
    bool member = false;
    for (int i = 0; i < count && !member; ++i) member = int(list[i]) == layer->id;
    if (member) layer->links = list;
  }
}

}  // namespace lumaro
