#pragma once
// The shared integer lookup tables of compositing and mixing:
// PercentTable[i][j] = floor(i * j / 100) for i in 0..255, j in 0..100, and
// PerTenThousandTable[i][j] = floor(i * j / 10000) for j in 0..10000.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumaro {

class PercentTable {
 public:
  static constexpr int kColumns = 101;
  PercentTable();
  uint8_t operator()(int value, int percent) const { return entries_[value * kColumns + percent]; }
  const uint8_t* Row(int value) const { return entries_.data() + value * kColumns; }

 private:
  std::vector<uint8_t> entries_;
};

class PerTenThousandTable {
 public:
  static constexpr int kColumns = 10001;
  PerTenThousandTable();
  uint8_t operator()(int value, int weight) const { return entries_[static_cast<size_t>(value) * kColumns + weight]; }
  const uint8_t* Row(int value) const { return entries_.data() + static_cast<size_t>(value) * kColumns; }

 private:
  std::vector<uint8_t> entries_;
};

// Built once, on first use (start-up builds them); safe from any thread.
const PercentTable& GetPercentTable();
const PerTenThousandTable& GetPerTenThousandTable();

}  // namespace lumaro
