// Guard damage and the consistency check's codes.
#include <functional>

#include "StoreFixture.h"
#include "store/StoreView.h"

namespace lumaro::testing {
namespace {

using namespace store_layout;

// Overwrites single 32-bit fields of a sound store's file and checks which error text the
// consistency checks then show. Poke writes through a short-lived view at an absolute file offset,
// so it reaches guards, header fields and node slots alike. The tests first build a small known
// layout, damage one spot and then read the recorded prompts.
void Poke(FileDynamicStore& store, uint64_t offset, uint32_t value) {
  StoreView view(store, offset, 4);
  ASSERT_TRUE(view);
  std::memcpy(view.data(), &value, 4);
}

TEST_F(StoreFixture, DamagedHeadGuardIsReportedWithStartAndSize) {
  store.AllocBlock(100);
  const BlockId b = store.AllocBlock(40);
  const StoreNode node = store.ReadNode(b);
  Poke(store, node.start + 4, 0x12345678);  // the 8 bytes before the payload
  EXPECT_EQ(store.CheckBlock(b), 0);
  // The first block's extent is 100 + 16 = 116 bytes, so b starts at D + 116, and its own size is
  // 40 + 16 = 56.
  const QString expected = QStringLiteral("FileDynamicStore::CheckBlock error: start=%1,size=%2").arg(D + 116).arg(56);
  EXPECT_EQ(prompt.texts, QStringList{expected});
  prompt.Reset();
  EXPECT_EQ(store.CheckFile(), 0);
  EXPECT_EQ(prompt.texts, (QStringList{expected, QStringLiteral("check error! =1")}));
}

struct DamageCase {
  const char* name;
  std::function<void(FileDynamicStore&)> damage;
  const char* message;
};

class CheckFileCodes : public StoreFixture, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(CheckFileCodes, ReportsTheLastFailingTest) {
  const BlockId a = store.AllocBlock(100);
  store.AllocBlock(100);
  store.FreeBlock(a);  // a free extent right after the node table
  // The store must pass before the damage, or the failure below could not be put down to it.
  ASSERT_EQ(store.CheckFile(), 1);
  GetParam().damage(store);
  EXPECT_EQ(store.CheckFile(), 0);
  ASSERT_FALSE(prompt.texts.isEmpty());
  // One damaged field may fail several tests, so only the last message is compared.
  EXPECT_EQ(prompt.texts.back(), QString::fromUtf8(GetParam().message));
}

// At this point the largest free extent is 116, the file is D + 232 long and one block is used, so
// the poked 4, D + 4 and 2 are wrong values.
const DamageCase kDamage[] = {
    {"FreeExtentNotAfterTailGuard", [](FileDynamicStore& s) { Poke(s, kNodeTableTailGuard, 0); }, "check error! =2"},
    {"LargestFreeField", [](FileDynamicStore& s) { Poke(s, kLargestFree, 4); }, "check error! =3"},
    {"FileSizeField", [](FileDynamicStore& s) { Poke(s, kFileSize, D + 4); }, "check error! =4"},
    {"NodeTableSizeField", [](FileDynamicStore& s) { Poke(s, kTableSize, 7); }, "check error! =5"},
    {"NextNodeSlotNotVacant",
     [](FileDynamicStore& s) { Poke(s, s.HeaderField(kNextNode) + 4, 99); }, "check error! =0"},
    {"UsedCountField", [](FileDynamicStore& s) { Poke(s, kUsedCount, 2); }, "check error! =1"},
};

INSTANTIATE_TEST_SUITE_P(Store, CheckFileCodes, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumaro::testing
