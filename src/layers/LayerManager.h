#pragma once
// The layer stack of one document: the ordered layers (bottom first) with
// exactly one current layer, link groups, layer ids and serials, the edit and
// patch transactions through which layers change, and the composites of the
// stack for display, export, thumbnails and merging.
#include <QString>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "layers/HistoryRecorder.h"
#include "layers/steps/InsertLayerStep.h"
#include "layers/steps/MergeStep.h"
#include "layers/steps/MoveLinkedStep.h"
#include "pixel/CanvasRect.h"
#include "layers/Layer.h"
#include "layers/LayerHost.h"
#include "layers/LayerRenderer.h"
#include "store/FileDynamicStore.h"

namespace lumaro {

class LayerManager {
 public:
  LayerManager(FileDynamicStore& store, LayerHost& host, HistoryRecorder* history = nullptr);
  ~LayerManager();
  LayerManager(const LayerManager&) = delete;
  LayerManager& operator=(const LayerManager&) = delete;

  // Back to the state of a new document (the list itself is left alone).
  void Reset();
  void SetHistory(HistoryRecorder* history) { history_ = history; }
  void SetRenderer(LayerRenderer* renderer) { renderer_ = renderer ? renderer : &noRenderer_; }
  LayerRenderer& Renderer() { return *renderer_; }
  FileDynamicStore& Store() { return store_; }
  LayerHost& Host() { return host_; }

  // --- The list (index from 0 at the bottom, position from 1) ---
  const std::vector<LayerPtr>& Layers() const { return layers_; }
  int GetLayerCount() const { return int(layers_.size()); }
  // The first current layer from the bottom; with none, shows error 1038 and
  // makes the bottom layer current. Null only for an empty list.
  LayerPtr GetCurrentLayer();
  int GetCurrentIndex() const;     // last current layer, -1 if none
  int GetCurrentPosition() const;  // the same, 1-based; 0 if none
  LayerPtr FindLayer(int id) const;
  LayerPtr GetLayerAt(int position) const;
  int IndexOfLayer(int id) const;
  int SelectLayer(const Layer& layer, int refresh, int tag);
  void SelectLayerAt(int position);
  // Unlinks the first layer with that id and hands it back (not deleted).
  LayerPtr RemoveLayer(int id);
  int ContainsLayer(const Layer& layer) const;
  void ToggleVisibleAt(int position);
  int HitTestLayers(int viewX, int viewY);
  // Puts a layer into the list at index (0 = bottom, count = top).
  void InsertLayer(int index, LayerPtr layer);
  // Installs mask as the selection (none removes it) and hands back the one it replaces.
  LayerPtr InstallSelection(LayerPtr mask) {
    LayerPtr old = std::move(selectionMask);
    selectionMask = std::move(mask);
    hasSelection = selectionMask ? 1 : 0;
    return old;
  }

  // --- Making layers ---
  // A new record with the next id, allocated with the given type, size and
  // bit count; with newSerial it also takes the next serial. Null when the
  // buffer cannot be had (nextId is spent all the same).
  LayerPtr MakeLayer(int width, int height, LayerType type, int bitCount, bool newSerial);
  int CreateBaseLayer(int width, int height);
  int CreateDisplayLayer();
  LayerPtr InsertPastedLayer(int width, int height, LayerType type);
  LayerPtr AppendLayer(int width, int height, LayerType type);
  void ClearAllLayers();
  int CheckLayerList();

  // --- Link groups ---
  void ToggleLink(int position);
  int ValidateLinks();
  void ClearLinks();
  void EnsureLinks();
  void TransferLinks(Layer& newLayer, const Layer& oldLayer);

  // --- Transactions ---
  LayerPtr BeginEdit();
  LayerPtr BeginEditRect(int left, int top, int right, int bottom, LayerType type);
  void EndEdit(int commit, const QString& name = QString());
  LayerPtr BeginPatch(int left, int top, int right, int bottom);
  void EndPatch(int commit, const QString& name = QString());
  int IsEditing() const { return editing; }
  // The working copy of an open edit transaction.
  LayerPtr EditCopy() const { return editCopy_; }

  int CopyLayerContent(Layer& target, const Layer& source);
  // Hands one step to the history (none: nothing is recorded).
  void RecordStep(HistoryStepPtr step);
  // Puts layers in place of the whole list, bottom first (null entries are skipped).
  void ReplaceAllLayers(std::vector<LayerPtr> layers);

  // --- Commands of the layer menu and the layers palette. Each changes the
  // list and records one history step, or changes nothing and says why. The
  // caller pauses the renderer around them. ---
  static constexpr int kMaxLayers = 100;
  enum class MergeMode { Linked = 1, Visible = 2, All = 3 };
  // Edges of aligning (7 top .. 12 right) and distributing (1 top .. 6 right).
  enum AlignEdge { kAlignTop = 7, kAlignVerticalCentre, kAlignBottom, kAlignLeft, kAlignHorizontalCentre, kAlignRight };
  enum DistributeEdge {
    kDistributeTop = 1, kDistributeVerticalCentre, kDistributeBottom,
    kDistributeLeft, kDistributeHorizontalCentre, kDistributeRight
  };
  bool NewLayer();
  bool DuplicateCurrentLayer();
  bool DeleteCurrentLayer();
  bool MoveCurrentLayer(bool up, int steps);
  // While a slider moves (final false) and once when the change is complete.
  void SetLayerOpacity(int value, bool final);
  bool MergeLayers(MergeMode mode);
  bool RasterizeLayer();
  bool TrimTransparentEdges();
  // The arrow keys of the move tool: the current layer moves by dx, dy (not
  // while it has linked layers), stopping at the coordinate limit.
  bool NudgeCurrentLayer(int dx, int dy);
  bool AlignLinked(int edge);
  bool DistributeLinked(int edge);
  // The enable rules of the menu.
  int CurrentLinkCount();
  int VisibleLayerCount() const;
  LayerType CurrentType();

  // --- Composites (on white unless said otherwise) ---
  // Fills the display layer, read as a bottom-up bitmap of displayRect's size:
  // row i from the bottom shows canvas row sourceRect.bottom - 1 - trunc(i / zoom),
  // column j canvas column sourceRect.left + trunc(j / zoom). 1 on success.
  int ComposeDisplay(const CanvasRect& displayRect, const CanvasRect& sourceRect, double zoom);
  // The whole canvas into buffer (bufferSize bytes, at least height rows of
  // ((width * bitsPerPixel + 31) / 32) * 4 bytes). 1 on success.
  int FlattenToBuffer(uint8_t* buffer, uint64_t bufferSize, int bitsPerPixel, int topDown);
  // A 24-bit bitmap (40-byte header, rows bottom-up) scaled to fit maxWidth x maxHeight.
  std::vector<uint8_t> ComposeScaled(int maxWidth, int maxHeight);
  // The merge composite of members (bottom first) into target's rectangle, as
  // 32-bit pixels with alpha = covered percent. 1 on success.
  int ComposeMerge(const std::vector<LayerPtr>& members, Layer& target);

  // --- The selection ---
  // The installed selection mask; null when there is none.
  const LayerPtr& Selection() const { return selectionMask; }
  bool HasSelection() const { return hasSelection == 1; }
  // The mask a deselect removed, kept for "reselect" while the canvas keeps
  // the size it had then.
  void KeepForReselect(LayerPtr mask, int canvasWidth, int canvasHeight) {
    savedSelection = std::move(mask);
    savedWidth = canvasWidth;
    savedHeight = canvasHeight;
  }
  // The kept mask when the canvas has that size; null otherwise.
  LayerPtr ReselectMask(int canvasWidth, int canvasHeight) const {
    return savedWidth == canvasWidth && savedHeight == canvasHeight ? savedSelection : nullptr;
  }
  // Forgets the kept mask (only when it is mask, if one is given).
  void ForgetReselect(const LayerPtr& mask = nullptr) {
    if (!mask || savedSelection == mask) savedSelection.reset();
  }

  // --- Other state ---
  // The layer the view of an inactive document is composed into (CreateDisplayLayer).
  const LayerPtr& DisplayLayer() const { return displayLayer; }
  // The original layer of an open edit or patch transaction.
  const LayerPtr& EditOriginal() const { return editOriginal; }
  // The serial the last layer made with a new serial got.
  int LastSerial() const { return nextSerial; }
  // The easing table of enlargements.
  const std::array<double, 100>& Easing() const { return easing; }
  // How far the layers palette's list is scrolled, in pixels (each document keeps its own).
  int PaletteScroll() const { return paletteOffset; }
  void SetPaletteScroll(int offset) { paletteOffset = offset; }
  // An opacity change of the palette is in progress (SetLayerOpacity not yet final).
  bool OpacityChanging() const { return opacityChanging; }

 private:
  enum class Transaction { None, Edit, Patch };

  int nextId = 0;
  int nextSerial = 0;
  LayerPtr displayLayer;
  LayerPtr editOriginal;
  int editing = 0;
  int hasSelection = 0;
  LayerPtr selectionMask;
  LayerPtr savedSelection;
  int savedWidth = 0;
  int savedHeight = 0;
  std::array<double, 100> easing{};
  int paletteOffset = 0;
  // An opacity change in progress: the value before it.
  bool opacityChanging = false;
  int opacityBefore = 0;

  LayerPtr BeginEditCommon(int errorCode, int width, int height, LayerType type, const CanvasRect* rect);
  // Puts a new layer directly above the current one, selects it and records
  // the step (new layer, duplicate) with the former current index.
  void InsertAboveCurrent(const LayerPtr& layer, InsertLayerStep::Kind kind);
  // The linked move of an align or distribute, then the warning (if any) after it.
  void RecordLinkedMove(const LayerPtr& current, std::vector<MoveEntry> entries, const QString& name,
                        const QString& warning);
  void CloseTransaction();
  // Writes list and count into every layer of the list whose id is in list.
  void WriteGroup(const std::array<uint16_t, kMaxLinks>& list, int count, const Layer* skip);

  FileDynamicStore& store_;
  LayerHost& host_;
  HistoryRecorder* history_;
  LayerRenderer noRenderer_;
  LayerRenderer* renderer_ = &noRenderer_;
  std::vector<LayerPtr> layers_;
  LayerPtr editCopy_;
  Transaction transaction_ = Transaction::None;
};

}  // namespace lumaro
