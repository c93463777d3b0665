#pragma once
// The decoded picture converted into opaque layer rows a band at a time, one
// band ahead of the writer on a helper thread (see BandPipeline): converting
// one band and writing the one before share the two halves of the work.
#include <cstdint>

#include "document/BandPipeline.h"

namespace lumaro {

class RasterImport;

class OpaqueBands {
 public:
  // The import must keep its picture while the bands live.
  OpaqueBands(const RasterImport& import, uint64_t layerStride, int bandRows);
  OpaqueBands(const OpaqueBands&) = delete;
  OpaqueBands& operator=(const OpaqueBands&) = delete;

  // False when the band memory could not be had.
  bool Ready() const { return bands_.Ready(); }
  int BandCount() const { return bandCount_; }
  // Rows in band b (bands count from the bottom row).
  int RowsIn(int band) const;
  // The layer rows of band b, ready; valid until Done(b). Bands are taken in
  // order, each one after the one before is done.
  const uint8_t* Take(int band) { return bands_.Take(band); }
  void Done(int band) { bands_.Release(band); }

 private:
  void Convert(int band, uint8_t* out) const;

  const RasterImport& import_;
  uint64_t stride_;
  int bandRows_;
  int bandCount_ = 0;
  // Last: its helper stops before the members it reads go.
  BandPipeline bands_;
};

}  // namespace lumaro
