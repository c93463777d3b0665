#pragma once
// Where the clone stamp and the healing brush take their pixels from: one
// layer (the clone source's layer, which may belong to another document, or
// the current layer for healing), or, with "用于所有图层", the picture that
// the shown layers of the source document make together over white.
//
// Made on the user-interface thread when a stroke begins, which finds where
// the rows lie; read afterwards by whichever thread paints the stroke (one at
// a time). It keeps the layers it reads alive for as long as it lives.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "layers/Layer.h"
#include "layers/LayerRowSource.h"
#include "store/FileDynamicStore.h"
#include "store/StoreView.h"

namespace lumaro {

class StackComposer;

class CloneSampler {
 public:
  // The pixels of one layer, as they are stored (a 1-bit layer gives its
  // colour where a bit is set).
  CloneSampler(FileDynamicStore& store, LayerPtr layer);
  // The shown layers of a list (bottom first) composed over white.
  CloneSampler(FileDynamicStore& store, const std::vector<LayerPtr>& layers);
  ~CloneSampler();
  CloneSampler(const CloneSampler&) = delete;
  CloneSampler& operator=(const CloneSampler&) = delete;

  // The pixels of canvas row y at columns x .. x + count - 1 as B, G, R, A.
  // One layer: its pixel, all zero outside it. Composed: the colour over
  // white, and A the coverage the layers give together (100 less the
  // transparency they leave).
  void ReadRow(int y, int x, int count, uint8_t* out);

 private:
  FileDynamicStore& store_;
  std::vector<LayerPtr> held_;
  std::optional<LayerRowSource> layer_;
  bool mapped_ = false;
  StoreView rows_;
  std::unique_ptr<StackComposer> composer_;
  std::vector<int> columns_;
  std::vector<uint8_t> state_;
};

}  // namespace lumaro
