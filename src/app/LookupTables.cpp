/*
 * Fills each table when its getter is first called and returns the same static object afterwards.
 * The division truncates: i = 200 and j = 50 give 100 in PercentTable and 1 in
 * PerTenThousandTable.
 */
#include "app/LookupTables.h"

namespace lumaro {

PercentTable::PercentTable() : entries_(256 * kColumns) {
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < kColumns; ++j) entries_[i * kColumns + j] = static_cast<uint8_t>(i * j / 100);
}

PerTenThousandTable::PerTenThousandTable() : entries_(size_t{256} * kColumns) {
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < kColumns; ++j) entries_[static_cast<size_t>(i) * kColumns + j] = static_cast<uint8_t>(i * j / 10000);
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
