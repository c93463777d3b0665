#pragma once
// Canvas rows flattened on white ahead of a writer that asks for them top to
// bottom: a worker thread composes bands of rows while the writer encodes the
// band before, so that flattening and encoding share the two halves of the
// work. Rows asked for out of order (a writer that starts again) restart the
// worker from that row; every row is the same as FlattenToBuffer's.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "layers/LayerManager.h"
#include "layers/StackComposite.h"

namespace lumaro {

class FlattenPipeline {
 public:
  // The layers must not change while the pipeline lives.
  FlattenPipeline(LayerManager& layers, int width, int height, int bandRows = 64);
  ~FlattenPipeline();
  FlattenPipeline(const FlattenPipeline&) = delete;
  FlattenPipeline& operator=(const FlattenPipeline&) = delete;

  // False when the band memory could not be had.
  bool Ready() const { return ready_; }
  // Canvas row y (from the top), 24-bit blue, green, red; valid until the next
  // call. nullptr outside the canvas.
  const uint8_t* Row(int y);

 private:
  static constexpr int kSlots = 2;
  void Start(int firstRow);
  void Stop();
  void Produce(int firstRow);

  LayerManager& layers_;
  int width_;
  int height_;
  int bandRows_;
  uint64_t stride_;
  bool ready_ = false;
  std::vector<uint8_t> slots_[kSlots];

  std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_: the band each slot holds (-1: none), whether the
  // consumer is done with it, and the stop request.
  int slotBand_[kSlots] = {-1, -1};
  bool stop_ = false;
  std::thread worker_;
  // Used instead of the worker when no thread can be started.
  std::unique_ptr<StackComposer> inline_;

  int startRow_ = 0;    // the worker's first row (band 0 starts here)
  int nextRow_ = 0;     // the row the consumer expects next
  int heldBand_ = -1;   // the band whose slot the consumer reads
};

}  // namespace lumaro
