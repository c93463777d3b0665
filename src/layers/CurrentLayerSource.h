#pragma once
// What the split composite shows in the current layer's place. By default the
// layer's own pixels; a preview (an adjustment or filter, a stroke in
// progress, a free transform) installs a source of its own in the render
// snapshot, and the tile composer reads whichever is installed without
// knowing which. The layer's opacity is applied by the reader, on top of the
// coverage a source gives.
//
// A source is read by the renderer thread only, while the user-interface
// thread leaves it alone (it is installed and changed with the renderer
// paused), so it may keep scratch memory of its own.
#include <cstdint>

#include "layers/LayerRowSource.h"
#include "store/FileDynamicStore.h"

namespace lumaro {

class CurrentLayerSource {
 public:
  virtual ~CurrentLayerSource() = default;
  // The pixels shown at canvas row canvasY and canvas columns
  // columns[0..count) (never decreasing) as B, G, R, A, with A the coverage
  // 0-100 and 0 where nothing is shown.
  virtual void ReadRow(int canvasY, const int* columns, int count, uint8_t* out) = 0;
  // Asks the processor to fetch what ReadRow of the same arguments will
  // read, so that it arrives while the row before is composed.
  virtual void PrefetchRow(int /*canvasY*/, const int* /*columns*/, int /*count*/) {}
};

// The current layer's stored pixels. The row mapped for a prefetch is kept
// for the ReadRow of that row that normally follows.
class StoredLayerSource : public CurrentLayerSource {
 public:
  StoredLayerSource(FileDynamicStore& store, const LayerRowSource& layer) : store_(store), layer_(layer) {}
  void ReadRow(int canvasY, const int* columns, int count, uint8_t* out) override;
  void PrefetchRow(int canvasY, const int* columns, int count) override;

 private:
  FileDynamicStore& store_;
  LayerRowSource layer_;
  StoreView ahead_;
  int aheadRow_ = 0;
};

}  // namespace lumaro
