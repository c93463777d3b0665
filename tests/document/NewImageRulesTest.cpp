// The rules of the new-image dialog and its presets file.
#include <gtest/gtest.h>

#include <QFile>
#include <cstring>

#include "ScriptedPrompt.h"
#include "TempDirectory.h"
#include "document/NewImageRules.h"
#include "document/PresetFile.h"

namespace lumaro::testing {
namespace {

// Checks the path from dialog fields or stored records to an image size in pixels. Text enters
// through the Leave and Choose calls, which ignore values out of range, and Compute converts the
// fields and applies the limits, telling the user when it refuses. Preset records are parsed from
// bytes, handed to NewImageRules and chosen into the same fields, so damaged files meet two
// barriers: the parser and Compute. The rules object keeps its state between calls, so the order
// of steps within a test matters.
TEST(NewImageRules, ConversionsAsATable) {
  // Lengths are rounded to the nearest pixel: 8.9 cm at 400 per inch is 8.9 / 2.54 * 400 =
  // 1401.57, hence 1402. Sizes given in pixels ignore the resolution, which is still converted to
  // pixels per metre: 72 / 0.0254 = 2834.6, hence 2835.
  const struct {
    PresetValues values;
    NewImageSize expected;
  } cases[] = {
      {{8.9, 12.7, kUnitCentimetres, 300, kPerInch}, {1051, 1500, 11811}},
      {{8.9, 12.7, kUnitCentimetres, 400, kPerInch}, {1402, 2000, 15748}},
      {{640, 480, kUnitPixels, 72, kPerInch}, {640, 480, 2835}},
      {{2, 3, kUnitInches, 300, kPerInch}, {600, 900, 11811}},
      {{10, 10, kUnitCentimetres, 100, kPerCentimetre}, {1000, 1000, 10000}},
      {{1, 1, kUnitInches, 10, kPerCentimetre}, {25, 25, 1000}},  // 25.4 rounds down
      {{35.3, 50, kUnitCentimetres, 250, kPerInch}, {3474, 4921, 9843}},
  };
  for (const auto& c : cases) {
    const NewImageSize size = NewImageRules::Convert(c.values);
    EXPECT_EQ(size.width, c.expected.width) << c.values.width;
    EXPECT_EQ(size.height, c.expected.height) << c.values.height;
    EXPECT_EQ(size.resolution, c.expected.resolution) << c.values.resolution;
  }
}

// A side may be at most 10000 and the area at most 20,000,000, both inclusive. 10000 x 2000 meets
// both limits exactly, and one more row gives 20,010,000 and is refused.
TEST(NewImageRules, DocumentLimits) {
  const struct {
    int width, height;
    bool allowed;
  } cases[] = {{10000, 2000, true}, {10001, 1, false}, {5000, 4001, false}, {1, 10000, true}, {10000, 2001, false}};
  for (const auto& c : cases) EXPECT_EQ(NewImageWithinLimits(c.width, c.height), c.allowed) << c.width << "x" << c.height;
}

TEST(NewImageRules, OpensOnTheDefaultsAndComputes) {
  ScriptedPrompt prompt;
  NewImageRules rules(false, {});
  EXPECT_EQ(rules.WidthText(), QStringLiteral("8.90"));
  EXPECT_EQ(rules.HeightText(), QStringLiteral("12.70"));
  EXPECT_EQ(rules.ResolutionText(), QStringLiteral("300"));
  const auto size = rules.Compute();
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 1051);
  EXPECT_EQ(size->height, 1500);
  EXPECT_EQ(size->resolution, 11811);
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST(NewImageRules, FieldsKeepTheirValueOutsideTheRange) {
  NewImageRules rules(false, {});
  const struct {
    const char* text;
    const char* width;
  } cases[] = {{"0.05", "8.90"}, {"10100", "8.90"}, {"abc", "8.90"}, {"0.1", "0.10"}, {"10099.5", "10099.50"}};
  for (const auto& c : cases) {
    // Puts back a known value before each case, so a refused text shows 8.90 and not what the
    // previous case left. Accepted text is rewritten with two decimals.
    rules.LeaveWidth(QStringLiteral("8.9"));
    rules.LeaveWidth(QString::fromLatin1(c.text));
    EXPECT_EQ(rules.WidthText(), QString::fromLatin1(c.width)) << c.text;
  }
  // The resolution has its own, narrower range: 2000 is refused here although a width of that size
  // would be accepted.
  rules.LeaveResolution(QStringLiteral("2000"));
  EXPECT_EQ(rules.ResolutionText(), QStringLiteral("300"));
  rules.LeaveResolution(QStringLiteral("1"));
  EXPECT_EQ(rules.ResolutionText(), QStringLiteral("1"));
  // A combo box reports -1 when nothing is selected; the unit must stay as it was.
  rules.ChooseSizeUnit(-1);
  EXPECT_EQ(rules.SizeUnit(), kUnitCentimetres);
}

TEST(NewImageRules, TooManyPixelsOrNoPixelsResetTheFields) {
  ScriptedPrompt prompt;
  NewImageRules rules(false, {});
  // The unit comes first so that the two lengths count as pixels: 10000 x 2001 is 20,010,000, just
  // over the limit.
  rules.ChooseSizeUnit(kUnitPixels);
  rules.LeaveWidth(QStringLiteral("10000"));
  rules.LeaveHeight(QStringLiteral("2001"));
  EXPECT_FALSE(rules.Compute());
  EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("新图像不能超过2千万像素!")});
  // The refusal has put the defaults back, unit included, and the next step depends on that: its
  // 0.1 is read as centimetres.
  EXPECT_EQ(rules.WidthText(), QStringLiteral("8.90"));
  EXPECT_EQ(rules.SizeUnit(), kUnitCentimetres);

  prompt.Reset();
  rules.LeaveWidth(QStringLiteral("0.1"));
  // 0.1 / 2.54 * 1 is about 0.04, which rounds to no pixels and gets the parameter message instead
  // of the size one.
  rules.LeaveResolution(QStringLiteral("1"));  // 0.1 cm at 1 per inch: 0 pixels
  EXPECT_FALSE(rules.Compute());
  EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("参数设置不正确!")});

  // Exactly 20,000,000 pixels is allowed.
  rules.ChooseSizeUnit(kUnitPixels);
  rules.LeaveWidth(QStringLiteral("10000"));
  rules.LeaveHeight(QStringLiteral("2000"));
  EXPECT_TRUE(rules.Compute());
}

TEST(NewImageRules, PresetsFillTheFields) {
  ScriptedPrompt prompt;
  // The first argument says whether presets may be added; with false, AddPreset refuses with a
  // message and returns -1, as the end of this test shows.
  NewImageRules rules(true, {{4, 6, kUnitInches, 150, kPerInch}, {0, 6, kUnitInches, 150, kPerInch}});
  ASSERT_EQ(rules.UserPresets().size(), 1u);  // the record without a width is skipped
  EXPECT_EQ(rules.UserPresets()[0].label, QStringLiteral("4.00 x 6.00  (英寸)"));
  rules.ChooseBuiltIn(1);
  EXPECT_EQ(rules.WidthText(), QStringLiteral("800"));
  EXPECT_EQ(rules.SizeUnit(), kUnitPixels);
  rules.ChooseBuiltIn(3);  // a separator changes nothing
  EXPECT_EQ(rules.WidthText(), QStringLiteral("800"));
  // A preset shows pixel sizes without decimals, but leaving the field formats the text again with
  // two. The preset label below still says 800, so it does not copy the field's text.
  rules.LeaveWidth(QStringLiteral("800"));
  EXPECT_EQ(rules.WidthText(), QStringLiteral("800.00"));
  EXPECT_EQ(rules.AddPreset(), 1);
  EXPECT_EQ(rules.UserPresets()[1].label, QStringLiteral("800 x 600  (像素)"));
  rules.ChooseUser(0);
  EXPECT_EQ(rules.WidthText(), QStringLiteral("4.00"));
  rules.RemovePreset(0);
  // The user list held the 4 x 6 record and the added 800 x 600; removing the first leaves one to
  // write.
  EXPECT_EQ(rules.PresetsToWrite().size(), 1u);
  EXPECT_TRUE(prompt.texts.isEmpty());

  NewImageRules notInstalled(false, {});
  EXPECT_EQ(notInstalled.AddPreset(), -1);
  EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("需要先安装Lumaro, 然后才能添加预置尺寸!")});
}

// Builds one 20-byte record: width, height, size unit, resolution and resolution unit, four bytes
// each in the machine's own byte order.
QByteArray Record(float w, float h, uint32_t unit, float res, uint32_t resUnit) {
  QByteArray out(20, '\0');
  std::memcpy(out.data(), &w, 4);
  std::memcpy(out.data() + 4, &h, 4);
  std::memcpy(out.data() + 8, &unit, 4);
  std::memcpy(out.data() + 12, &res, 4);
  std::memcpy(out.data() + 16, &resUnit, 4);
  return out;
}

// The byte array copies the four bytes, so it stays valid after the parameter n is gone.
QByteArray Count(uint32_t n) { return QByteArray(reinterpret_cast<const char*>(&n), 4); }

TEST(PresetFile, HostileBytes) {
  const QByteArray good = Record(4, 6, 1, 300, 0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A count larger than the data can hold voids the whole file, even if a good record follows. A
  // record with zero width is only skipped, and the good one after it is still read.
  const struct {
    const char* name;
    QByteArray bytes;
    size_t expected;
  } cases[] = {
      {"empty", QByteArray(), 0},
      {"three bytes", QByteArray(3, '\1'), 0},
      {"count only", Count(0), 0},
      {"count promises more than present", Count(2) + good, 0},
      {"huge count", Count(0xFFFFFFFFu) + good, 0},
      {"two records", Count(2) + good + good, 2},
      {"zero width skipped", Count(2) + Record(0, 6, 1, 300, 0) + good, 1},
      {"unit outside the list", Count(1) + Record(4, 6, 7, 300, 0), 0},
      {"resolution unit outside", Count(1) + Record(4, 6, 1, 300, 2), 0},
      {"not a number", Count(1) + Record(nan, 6, 1, 300, 0), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParsePresetBytes(c.bytes).size(), c.expected) << c.name;

  // At most 100 records are read, even when the count says more and they are there.
  QByteArray many = Count(150);
  for (int i = 0; i < 150; ++i) many += good;
  EXPECT_EQ(ParsePresetBytes(many).size(), 100u);

  // A huge value converts without overflow and is refused as a bad parameter.
  const auto huge = ParsePresetBytes(Count(1) + Record(3e38f, 6, 2, 300, 0));
  // The value is finite, so the parser accepts the record; the refusal is left to Compute, whose
  // conversion must cope with lengths far beyond the range of an int.
  ASSERT_EQ(huge.size(), 1u);
  ScriptedPrompt prompt;
  NewImageRules rules(true, huge);
  rules.ChooseUser(0);
  EXPECT_FALSE(rules.Compute());
  EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("参数设置不正确!")});
}

TEST(PresetFile, WritesOverTheStartAndKeepsTheRest) {
  TempDirectory temp;
  const QString path = temp.Path() + PresetFileName();
  ASSERT_TRUE(WritePresetFile(path, {{4, 6, kUnitInches, 300, kPerInch}, {640, 480, kUnitPixels, 72, kPerInch}}));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray first = file.readAll();
  file.close();
  // The file has its full size from the first write: 4 bytes of count and room for 100 records of
  // 20 bytes, 2004 in all, though only two are used.
  EXPECT_EQ(first.size(), 2004);
  const auto read = ReadPresetFile(path);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].width, 640);
  EXPECT_EQ(read[1].sizeUnit, kUnitPixels);

  // Writing one record leaves the second record's bytes in place; the count says 1.
  ASSERT_TRUE(WritePresetFile(path, {{5, 7, kUnitInches, 300, kPerInch}}));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray second = file.readAll();
  EXPECT_EQ(second.size(), 2004);
  // The second record starts at 4 + 20 = 24. Its old bytes survive, so readers must go by the
  // count and not by the file's length.
  EXPECT_EQ(second.mid(24, 20), first.mid(24, 20));
  EXPECT_EQ(ReadPresetFile(path).size(), 1u);
}

}  // namespace
}  // namespace lumaro::testing
