// Edit transactions put a working copy in place of the current layer and keep
// the old object untouched for the history; patch transactions keep the old
// values of the pixels a painting tool changes in place.
#include <algorithm>
#include <cstring>

#include "layers/LayerManager.h"
#include "layers/steps/PatchStep.h"
#include "layers/steps/ReplaceLayerStep.h"
#include "platform/MessagePrompt.h"

namespace lumaro {

// Swaps a working copy into the current layer's slot for BeginEdit and BeginEditRect. The copy
// takes over serial, visibility and opacity, but no pixels, text or anchors; filling it is left to
// the caller.
LayerPtr LayerManager::BeginEditCommon(int errorCode, int width, int height, LayerType type, const CanvasRect* rect) {
  if (editing) ShowInternalError(errorCode);
  LayerPtr current = GetCurrentLayer();
  if (!current || width < 0 || height < 0) return nullptr;
  const int index = GetCurrentIndex();
  LayerPtr copy = MakeLayer(width, height, type, 32, false);
  if (!copy) return nullptr;
  copy->serial = current->serial;
  copy->selected = 1;
  copy->visible = current->visible;
  copy->SetOpacity(current->GetOpacity());
  if (rect)
    copy->SetBounds(rect->left, rect->top, rect->right, rect->bottom);
  else
    copy->SetPosition(current->x, current->y);
  // The list holds the copy from here on, while editOriginal keeps the old object for EndEdit.
  // Each null return lies above this line, so a failed start leaves the list and the transaction
  // fields as they were.
  layers_[index] = copy;
  editOriginal = current;
  editCopy_ = copy;
  transaction_ = Transaction::Edit;
  editing = 1;
  return copy;
}

LayerPtr LayerManager::BeginEdit() {
  // The current layer is asked for only when the list has one.
  LayerPtr current = layers_.empty() ? nullptr : GetCurrentLayer();
  if (!current) {
    if (editing) ShowInternalError(1026);
    return nullptr;
  }
  return BeginEditCommon(1026, current->width, current->height, current->type, nullptr);
}

LayerPtr LayerManager::BeginEditRect(int left, int top, int right, int bottom, LayerType type) {
  // Only empty and pixel copies are made here; any other type gets no buffer.
  const LayerType made = type == LayerType::Pixel ? LayerType::Pixel : LayerType::Empty;
  // The subtraction is done in 64 bits because it can overflow an int: left -2000000000 and right
  // 2000000000 give 4000000000, which is above INT32_MAX and refused. Equal edges give 0 and pass.
  const int64_t width = int64_t(right) - left;
  const int64_t height = int64_t(bottom) - top;
  if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX) {
    if (editing) ShowInternalError(1025);
    return nullptr;
  }
  const CanvasRect rect{left, top, right, bottom};
  return BeginEditCommon(1025, int(width), int(height), made, &rect);
}

// Drops the references and the state but leaves layers_ alone, so EndEdit has to settle which
// layer stays in the list before calling this.
void LayerManager::CloseTransaction() {
  editOriginal.reset();
  editCopy_.reset();
  transaction_ = Transaction::None;
  editing = 0;
  host_.RefreshThumbnail();
}

// Only commit 1 keeps the copy; any other value puts the original back.
void LayerManager::EndEdit(int commit, const QString& name) {
  if (transaction_ != Transaction::Edit || !editOriginal || !editCopy_) {
    ShowInternalError(1027);
    CloseTransaction();
    return;
  }
  LayerPtr original = editOriginal;
  LayerPtr copy = editCopy_;
  if (commit == 1) {
    TransferLinks(*copy, *original);
    // The copy already sits in the list, so a commit only hands the original and its index to the
    // history.
    RecordStep(std::make_unique<ReplaceLayerStep>(original, GetCurrentIndex(), name));
  } else {
    // The slot is found by the copy itself, not by the current index; if the copy has left the
    // list, nothing is put back.
    const auto it = std::find(layers_.begin(), layers_.end(), copy);
    if (it != layers_.end()) *it = original;
  }
  CloseTransaction();
}

// The patch never enters layers_. It is held in editOriginal with editCopy_ empty, and the Patch
// state makes EndEdit reject it.
LayerPtr LayerManager::BeginPatch(int left, int top, int right, int bottom) {
  const int64_t width = int64_t(right) - left;
  const int64_t height = int64_t(bottom) - top;
  if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX) return nullptr;
  LayerPtr patch = MakeLayer(int(width), int(height), LayerType::Pixel, 32, false);
  if (!patch) return nullptr;
  editOriginal = patch;
  editCopy_.reset();
  transaction_ = Transaction::Patch;
  editing = 1;
  return patch;
}

// Without commit 1 the patch is just dropped; no layer pixels are written back here.
void LayerManager::EndPatch(int commit, const QString& name) {
  if (transaction_ != Transaction::Patch || !editOriginal) {
    ShowInternalError(1024);
    CloseTransaction();
    return;
  }
  if (commit == 1) {
    RecordStep(std::make_unique<PatchStep>(editOriginal, GetCurrentIndex(), name));
  }
  CloseTransaction();
}

// Returns 0, after an error message, when the target's type (or a pixel target's size or bit
// count) does not match the source.
int LayerManager::CopyLayerContent(Layer& target, const Layer& source) {
  switch (source.type) {
    case LayerType::Empty:
      // An empty source counts as success and leaves even the target's visibility and opacity
      // unchanged.
      return 1;
    case LayerType::Pixel: {
      if (target.type != LayerType::Pixel || target.width != source.width || target.height != source.height ||
          target.bitCount != source.bitCount) {
        ShowInternalError(1031);
        return 0;
      }
      const uint64_t stride = source.Stride();
      for (int r = 0; r < source.height && stride > 0; ++r) {
        StoreView from = source.MapRow(r);
        StoreView to = target.MapRow(r);
        if (!from || !to) break;
        std::memcpy(to.data(), from.data(), stride);
      }
      target.SetPosition(source.x, source.y);
      break;
    }
    case LayerType::Text:
      if (target.type != LayerType::Text) {
        ShowInternalError(1030);
        return 0;
      }
      target.text = source.text;
      target.textX = source.textX;
      target.textY = source.textY;
      target.color = source.color;
      target.fontHeight = source.fontHeight;
      target.faceName = source.faceName;
      target.horizontal = source.horizontal;
      target.SetOpacity(source.GetOpacity());
      target.visible = source.visible;
      // Rendering comes after the fields are set because it is given only the target.
      renderer_->RenderText(target);
      break;
    case LayerType::Curve:
      if (target.type != LayerType::Curve) {
        ShowInternalError(1028);
        return 0;
      }
      // Anchors are appended: a target with 2 and a source with 3 ends up with 5, so the target
      // must start without anchors to become an equal curve.
      target.anchors.insert(target.anchors.end(), source.anchors.begin(), source.anchors.end());
      target.color = source.color;
      target.filled = source.filled;
      target.closed = source.closed;
      target.SetOpacity(source.GetOpacity());
      target.visible = source.visible;
      renderer_->RenderCurve(target);
      break;
  }
  target.visible = source.visible;
  target.SetOpacity(source.GetOpacity());
  return 1;
}

}  // namespace lumaro
