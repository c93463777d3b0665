#pragma once
// Canvas rows flattened on white ahead of a writer that asks for them top to
// bottom (or bottom to top): bands of rows are composed on a helper thread
// while the writer encodes the band before (see BandPipeline). Rows asked for
// out of order (a writer that starts again) restart the bands from that row;
// every row is the same as FlattenToBuffer's.
#include <cstdint>
#include <optional>

#include "document/BandPipeline.h"
#include "layers/LayerManager.h"
#include "layers/StackComposite.h"

namespace lumaro {

class FlattenPipeline {
 public:
  // The layers must not change while the pipeline lives.
  // bottomUp: the writer asks for the rows bottom to top.
  FlattenPipeline(LayerManager& layers, int width, int height, int bandRows = 64, bool bottomUp = false);
  FlattenPipeline(const FlattenPipeline&) = delete;
  FlattenPipeline& operator=(const FlattenPipeline&) = delete;

  // False when the band memory could not be had.
  bool Ready() const { return bands_.Ready(); }
  // Canvas row y (from the top), 24-bit blue, green, red; valid until the next
  // call. nullptr outside the canvas.
  const uint8_t* Row(int y);

 private:
  void Restart(int firstRow);
  void Compose(int band, uint8_t* out);

  LayerManager& layers_;
  int width_;
  int height_;
  int bandRows_;
  int step_;  // +1 top to bottom, -1 bottom to top
  uint64_t stride_;
  // startRow_ changes and composer_ is dropped only while the bands are
  // stopped; between, the filler reads the one and owns the other.
  int startRow_ = 0;                       // band 0 starts at this row
  std::optional<StackComposer> composer_;  // made by the filler for each run
  int nextRow_ = 0;                        // the row the writer is expected to ask for next
  // Last: its helper stops before the members it reads go.
  BandPipeline bands_;
};

}  // namespace lumaro
