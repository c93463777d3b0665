#pragma once
// One recorded change of a document, as the history keeps it: it answers its
// row's text and exchanges itself with what the document shows, so that undo
// and redo never copy pixels. Each kind of change is a class of its own, made
// by the command that made the change and kept beside the code it undoes.
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumaro {

class Layer;
class LayerManager;
using LayerPtr = std::shared_ptr<Layer>;

// What a step works on while it is undone or redone.
class StepContext {
 public:
  virtual ~StepContext() = default;
  virtual LayerManager& Layers() = 0;
  // The canvas takes this size (nothing when it has it already).
  virtual void SetCanvas(int width, int height) = 0;
};

// The document as it was opened or created: the start row of its history.
struct HistoryStart {
  std::vector<LayerPtr> layers;
  LayerPtr selection;
  int width = 0;
  int height = 0;
};

class HistoryStep {
 public:
  // layer: the layer the step concerns (null for none); index: its place in
  // the list (what the index means is the kind's own); name: the row's text,
  // empty for the kind's label.
  HistoryStep(LayerPtr layer, int index, QString name);
  virtual ~HistoryStep();
  HistoryStep(const HistoryStep&) = delete;
  HistoryStep& operator=(const HistoryStep&) = delete;

  // The text of the history palette's row.
  QString Name() const { return name_.isEmpty() ? Label() : name_; }
  const LayerPtr& Layer() const { return layer_; }
  int Index() const { return index_; }

  virtual void Undo(StepContext& context) = 0;
  virtual void Redo(StepContext& context) = 0;

  // Takes in a step recorded right after this one, of the same change
  // continued (a drag, an opacity slider, moving a layer several places);
  // false when the two stay separate rows.
  virtual bool Join(const HistoryStep& next) {
    (void)next;
    return false;
  }
  // Every layer the step holds besides Layer().
  virtual void ForEachHeldLayer(const std::function<void(const LayerPtr&)>& visit) const { (void)visit; }
  // The step leaves the history (the oldest dropped, or a branch discarded).
  virtual void Dropped(LayerManager& layers) { (void)layers; }
  // A curve edit keeps the curve editor's handles on screen.
  virtual bool KeepsCurveHandles() const { return false; }
  // The first step of a document hands over the start row once, when it is recorded.
  virtual std::optional<HistoryStart> TakeStart() { return std::nullopt; }
  // A step that changed pixels of the layer at Index() in place: the layer
  // holding their old values (pixels with A 101 were not touched).
  virtual const lumaro::Layer* PixelsBefore() const { return nullptr; }

 protected:
  virtual QString Label() const = 0;
  void SetLayer(LayerPtr layer) { layer_ = std::move(layer); }
  void SetIndex(int index) { index_ = index; }

 private:
  LayerPtr layer_;
  int index_ = 0;
  QString name_;
};

using HistoryStepPtr = std::unique_ptr<HistoryStep>;

}  // namespace lumaro
