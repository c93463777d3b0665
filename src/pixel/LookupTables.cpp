#include "pixel/LookupTables.h"

#include <algorithm>
#include <cstring>

namespace lumaro {

PercentTable::PercentTable() : entries_(256 * kColumns) {
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < kColumns; ++j) entries_[i * kColumns + j] = static_cast<uint8_t>(i * j / 100);
}

PerTenThousandTable::PerTenThousandTable() : entries_(size_t{256} * kColumns) {
  // Row i holds floor(i * j / 10000): runs of one value each, filled a run at
  // a time. Value v starts at the first j with i * j >= v * 10000.
  for (int i = 1; i < 256; ++i) {
    uint8_t* row = entries_.data() + static_cast<size_t>(i) * kColumns;
    int start = 0;
    for (int v = 0; start < kColumns; ++v) {
      const int end = std::min(kColumns, ((v + 1) * 10000 + i - 1) / i);
      std::memset(row + start, v, static_cast<size_t>(end - start));
      start = end;
    }
  }
}

const PercentTable& GetPercentTable() {
  static const PercentTable table;
  return table;
}

const PerTenThousandTable& GetPerTenThousandTable() {
  static const PerTenThousandTable table;
  return table;
}

}  // namespace lumaro
