#pragma once
// The decoded picture converted into opaque layer rows a band at a time, on a
// helper thread that keeps one band ahead of the writer: converting one band
// and writing the one before share the two halves of the work.
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace lumaro {

class RasterImport;

class OpaqueBands {
 public:
  // The import must keep its picture while the bands live.
  OpaqueBands(const RasterImport& import, uint64_t layerStride, int bandRows);
  ~OpaqueBands();
  OpaqueBands(const OpaqueBands&) = delete;
  OpaqueBands& operator=(const OpaqueBands&) = delete;

  // False when the band memory could not be had.
  bool Ready() const { return ready_; }
  int BandCount() const { return bandCount_; }
  // Rows in band b (bands count from the bottom row).
  int RowsIn(int band) const;
  // The layer rows of band b, ready; valid until Done(b). Bands are taken in
  // order, each one after the one before is done.
  const uint8_t* Take(int band);
  void Done(int band);

 private:
  static constexpr int kSlots = 2;
  void Convert(int band, uint8_t* out) const;
  void Run();

  const RasterImport& import_;
  uint64_t stride_;
  int bandRows_;
  int bandCount_ = 0;
  bool ready_ = false;
  std::vector<uint8_t> slots_[kSlots];
  std::atomic<int> converted_{0};  // bands converted so far
  std::atomic<int> released_{0};   // bands the writer is done with
  std::atomic<bool> stop_{false};
  std::thread helper_;
};

}  // namespace lumaro
