#pragma once
// Bands of rows made one ahead of the code that uses them: a helper thread
// fills band k into one of two slots while the consumer works on band k - 1
// in the other, so that making and using the rows share the two halves of the
// work. The consumer takes the bands in order; a slot goes back to the helper
// when the consumer takes a later band (or releases it). When no thread can be
// started, Take fills each band itself: the bands are the same, only made
// later.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lumaro {

class BandPipeline {
 public:
  // Fills band `band` into `slot` (slotBytes long). It runs on the helper
  // thread (or inside Take) and must not touch what the consumer changes
  // while the pipeline runs.
  using Fill = std::function<void(int band, uint8_t* slot)>;

  BandPipeline(uint64_t slotBytes, Fill fill);
  ~BandPipeline();
  BandPipeline(const BandPipeline&) = delete;
  BandPipeline& operator=(const BandPipeline&) = delete;

  // False when the slot memory could not be had (or slotBytes is 0).
  bool Ready() const { return ready_; }
  // Stops any run and starts making bands 0 to bandCount - 1.
  void Start(int bandCount);
  // Waits for the helper to finish the band it is on and ends the run.
  void Stop();
  // True between Start and Stop.
  bool Running() const { return running_; }

  // Band k, filled; valid until a later band is taken, k is released or the
  // run stops. Bands are taken in increasing order (taking the band already
  // held again is fine, bands may be skipped); taking band k hands every
  // earlier band back. nullptr outside the run's bands, for a band handed
  // back, or when not running.
  const uint8_t* Take(int band);
  // Hands band k (and every band before it) back before a later band is taken.
  void Release(int band);

 private:
  static constexpr int kSlots = 2;
  void Produce(int bandCount);
  uint8_t* Slot(int band) { return slots_[band % kSlots].data(); }

  Fill fill_;
  bool ready_ = false;
  std::vector<uint8_t> slots_[kSlots];

  // Consumer side.
  bool running_ = false;
  bool inline_ = false;  // no helper: Take fills the bands
  int bandCount_ = 0;
  int held_ = -1;        // the band the consumer holds
  int handedBack_ = 0;   // bands 0 .. handedBack_ - 1 went back to the helper

  std::mutex mutex_;
  std::condition_variable filled_;  // the helper finished a band
  std::condition_variable freed_;   // the consumer handed a slot back, or stop
  // Guarded by mutex_.
  int bandsFilled_ = 0;    // bands 0 .. bandsFilled_ - 1 are in their slots
  int bandsReleased_ = 0;  // the consumer is done with bands 0 .. bandsReleased_ - 1
  bool stop_ = false;
  std::thread helper_;
};

}  // namespace lumaro
