#pragma once
#include <gtest/gtest.h>

#include "FakeFileSystem.h"
#include "ScriptedPrompt.h"
#include "store/FileDynamicStore.h"

namespace lumaro::testing {

constexpr uint32_t D = store_layout::kDataStart;

// A store opened on the in-memory file system.
class StoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fs.directories.insert(QStringLiteral("/scratch/"));
    ASSERT_EQ(store.Open(QStringLiteral("/scratch/")), 1);
  }
  // (start, extent) of every node of a list, in list order.
  std::vector<std::pair<uint32_t, uint32_t>> Extents(const std::vector<BlockId>& ids) const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (BlockId id : ids) out.push_back({store.ReadNode(id).start, store.ReadNode(id).size});
    return out;
  }
  uint32_t FileSize() const { return store.HeaderField(store_layout::kFileSize); }

  FakeFileSystem fs;
  ScriptedPrompt prompt;
  FileDynamicStore store{fs};
};

}  // namespace lumaro::testing
