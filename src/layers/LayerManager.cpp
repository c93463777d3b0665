/*
 * Keeps a document's layer stack: it finds, selects, inserts, removes and creates layers and maps
 * a click in the view to the layer under it. MakeLayer supplies each new layer with its id and
 * buffer, and the creating methods then place it in the list and, where wanted, make it current.
 * Being current is a flag on the layer itself, so lookups scan the list and selecting rewrites the
 * flag on every layer. Layers are shared pointers, so one taken off the list lives on while
 * something else, such as a history step, holds it.
 */
#include "layers/LayerManager.h"

#include "layers/EasingTable.h"
#include "platform/MessagePrompt.h"

namespace lumaro {

LayerManager::LayerManager(FileDynamicStore& store, LayerHost& host, HistoryRecorder* history)
    : store_(store), host_(host), history_(history) {
  // Also fills the easing table, which the member initialiser leaves at zeros.
  Reset();
}

LayerManager::~LayerManager() = default;

void LayerManager::Reset() {
  // MakeLayer raises the counter before using it, so the next layer made gets id 1.
  nextId = 0;
  nextSerial = 0;
  editOriginal.reset();
  editCopy_.reset();
  transaction_ = Transaction::None;
  editing = 0;
  hasSelection = 0;
  selectionMask.reset();
  savedSelection.reset();
  savedWidth = 0;
  savedHeight = 0;
  easing = MakeEasingTable();
  paletteOffset = 0;
}

void LayerManager::RecordStep(HistoryStepPtr step) {
  if (history_) history_->RecordStep(std::move(step));
}

// Nothing is selected or recorded here. The layers keep the selected flags they bring, so the
// caller sees to it that one of them is current.
void LayerManager::ReplaceAllLayers(std::vector<LayerPtr> layers) {
  // Removing the bottom layer by its id always takes the bottom one.
  while (GetLayerCount() > 0) RemoveLayer(layers_.front()->id);
  for (LayerPtr& layer : layers)
    if (layer) InsertLayer(GetLayerCount(), std::move(layer));
}

LayerPtr LayerManager::GetCurrentLayer() {
  for (const LayerPtr& layer : layers_)
    if (layer->selected == 1) return layer;
  if (layers_.empty()) return nullptr;
  ShowInternalError(1038);
  // Restores the rule of one current layer, so the next call finds it without showing the error
  // again.
  layers_.front()->selected = 1;
  return layers_.front();
}

int LayerManager::GetCurrentIndex() const {
  // Scans from the top while GetCurrentLayer scans from the bottom; the two agree as long as just
  // one layer carries the flag.
  for (int i = GetLayerCount() - 1; i >= 0; --i)
    if (layers_[i]->selected == 1) return i;
  return -1;
}

int LayerManager::GetCurrentPosition() const { return GetCurrentIndex() + 1; }

LayerPtr LayerManager::FindLayer(int id) const {
  for (const LayerPtr& layer : layers_)
    if (layer->id == id) return layer;
  return nullptr;
}

LayerPtr LayerManager::GetLayerAt(int position) const {
  if (position < 1 || position > GetLayerCount()) return nullptr;
  return layers_[position - 1];
}

int LayerManager::IndexOfLayer(int id) const {
  for (int i = GetLayerCount() - 1; i >= 0; --i)
    if (layers_[i]->id == id) return i;
  return -1;
}

// Matches by id rather than by address. When no layer in the list has the id, the flag ends up
// cleared everywhere and the result is 0. The tag reaches the host even without a refresh.
int LayerManager::SelectLayer(const Layer& target, int refresh, int tag) {
  const int id = target.id;
  int matched = 0;
  for (const LayerPtr& layer : layers_) {
    layer->selected = layer->id == id ? 1 : 0;
    matched |= layer->selected;
  }
  host_.SetDisplayRequest(tag);
  if (refresh == 1) {
    host_.RefreshLayersPalette();
    host_.RefreshView();
  }
  return matched;
}

void LayerManager::SelectLayerAt(int position) {
  if (position < 1 || position > GetLayerCount()) return;
  for (int i = 0; i < GetLayerCount(); ++i) layers_[i]->selected = i == position - 1 ? 1 : 0;
  host_.RefreshLayersPalette();
}

LayerPtr LayerManager::RemoveLayer(int id) {
  for (auto it = layers_.begin(); it != layers_.end(); ++it) {
    if ((*it)->id == id) {
      // This copy of the pointer keeps the layer alive through the erase. Its selected flag is
      // left as it was and no other layer becomes current, so the caller has to select one.
      LayerPtr layer = *it;
      layers_.erase(it);
      return layer;
    }
  }
  return nullptr;
}

// The selection mask counts as contained although it is not in the list.
int LayerManager::ContainsLayer(const Layer& layer) const {
  if (FindLayer(layer.id)) return 1;
  return selectionMask && selectionMask->id == layer.id ? 1 : 0;
}

void LayerManager::ToggleVisibleAt(int position) {
  LayerPtr layer = GetLayerAt(position);
  if (!layer) return;
  layer->ToggleVisible();
  host_.RefreshLayersPalette();
  host_.RefreshView();
}

int LayerManager::HitTestLayers(int viewX, int viewY) {
  const ViewGeometry view = host_.View();
  // Written as a negation so that a zoom that is not a number is refused along with zero and
  // negative ones.
  if (!(view.zoom > 0)) return 0;
  const double dx = (viewX - view.viewLeft) / view.zoom;
  const double dy = (viewY - view.viewTop) / view.zoom;
  // Converting a double beyond the integer's range is undefined, so huge distances are dropped
  // before the casts. With zoom 2, viewLeft 10 and originX 5, viewX 30 gives dx = 10 and canvas
  // column 15.
  if (dx > 1e9 || dx < -1e9 || dy > 1e9 || dy < -1e9) return 0;
  const int64_t canvasX = int64_t(view.originX) + int64_t(dx);
  const int64_t canvasY = int64_t(view.originY) + int64_t(dy);
  if (canvasX < 0 || canvasY < 0 || canvasX >= host_.CanvasWidth() || canvasY >= host_.CanvasHeight()) return 0;
  // Goes from the top down, so the uppermost visible layer covering the point wins.
  for (int i = GetLayerCount() - 1; i >= 0; --i) {
    const Layer& layer = *layers_[i];
    if (layer.visible != 1 || layer.type == LayerType::Empty) continue;
    if (!layer.CoversPoint(int(canvasX), int(canvasY))) continue;
    // The layer hit is current already. The result is 1 only when the click changed the current
    // layer.
    if (layer.selected == 1) return 0;
    SelectLayerAt(i + 1);
    return 1;
  }
  return 0;
}

void LayerManager::InsertLayer(int index, LayerPtr layer) {
  if (!layer) return;
  index = index < 0 ? 0 : index > GetLayerCount() ? GetLayerCount() : index;
  layers_.insert(layers_.begin() + index, std::move(layer));
}

LayerPtr LayerManager::MakeLayer(int width, int height, LayerType type, int bitCount, bool newSerial) {
  auto layer = std::make_shared<Layer>();
  if (!layer->AllocateLayer(store_, width, height, type, ++nextId, bitCount)) return nullptr;
  // Taken after the allocation has succeeded, so a failed attempt uses up an id but no serial.
  if (newSerial) layer->serial = ++nextSerial;
  return layer;
}

int LayerManager::CreateBaseLayer(int width, int height) {
  LayerPtr base = MakeLayer(width, height, LayerType::Pixel, 32, true);
  if (!base) return 0;
  InsertLayer(0, base);
  SelectLayer(*base, 0, 0);
  // A 0 from here means the display layer failed; the base layer is in the list and current by
  // then.
  return CreateDisplayLayer();
}

int LayerManager::CreateDisplayLayer() {
  LayerPtr display = MakeLayer(host_.DisplayWidth(), host_.DisplayHeight(), LayerType::Pixel, 32, false);
  if (!display) return 0;
  // The old display layer is replaced only once the new one has its buffer. This layer stays
  // outside the list and takes no serial.
  displayLayer = std::move(display);
  return 1;
}

LayerPtr LayerManager::InsertPastedLayer(int width, int height, LayerType type) {
  LayerPtr layer = MakeLayer(width, height, type, 32, true);
  if (!layer) return nullptr;
  // Read before the insertion, because the history step needs the former index. With index 2 the
  // new layer goes to 3; with no current layer, -1 puts it at the bottom.
  const int index = GetCurrentIndex();
  InsertLayer(index + 1, layer);
  SelectLayer(*layer, 1, 0);
  RecordStep(std::make_unique<InsertLayerStep>(InsertLayerStep::Kind::Duplicate, layer, index, QStringLiteral("粘贴")));
  return layer;
}

LayerPtr LayerManager::AppendLayer(int width, int height, LayerType type) {
  LayerPtr layer = MakeLayer(width, height, type, 32, true);
  if (layer) layers_.push_back(layer);
  return layer;
}

void LayerManager::ClearAllLayers() {
  // Each layer's buffer goes with its last holder; the history may still hold some.
  while (!layers_.empty()) layers_.pop_back();
  selectionMask.reset();
  // Must change together with the mask, as in InstallSelection, because HasSelection looks at this
  // flag alone.
  hasSelection = 0;
  displayLayer.reset();
}

int LayerManager::CheckLayerList() {
  bool current = false;
  bool idsValid = true;
  for (const LayerPtr& layer : layers_) {
    if (layer->selected == 1) current = true;
    if (layer->id < 0 || layer->id > 9999) idsValid = false;
  }
  // Unlike GetCurrentLayer this reports the missing current layer without choosing one; an empty
  // list ends here too.
  if (!current) {
    ShowMessage(QStringLiteral("LayerManager::CheckLayerList() 没有sellayer"));
    ShowInternalError(1018);
    return 0;
  }
  return idsValid ? 1 : 0;
}

}  // namespace lumaro
