// Large JPEG files are decoded by two decompressors at once; every row must
// be the one a single decompressor gives, for any split row, sampling and
// damaged data.
#include <gtest/gtest.h>

#include <cstring>

#include "RasterTestImages.h"
#include "document/raster/CodecKit.h"
#include "document/raster/CodecParts.h"

namespace lumaro {
namespace {

// Busy colours that change from pixel to pixel, so that any row made from
// the wrong neighbours differs.
testing::TestPicture Busy(int w, int h) {
  testing::TestPicture picture(w, h, false);
  uint32_t state = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      state = state * 1103515245u + 12345u;
      const uint8_t noise = static_cast<uint8_t>(state >> 24);
      picture.Set(x, y, static_cast<uint8_t>(x * 7 + noise / 4), static_cast<uint8_t>(y * 5 + (noise & 63)),
                  static_cast<uint8_t>((x ^ y) + noise / 8));
    }
  return picture;
}

std::vector<uint8_t> EncodeBusy(int w, int h, bool fullChroma) {
  const testing::TestPicture picture = Busy(w, h);
  ImageRows rows;
  rows.data = picture.bytes.data();
  rows.width = w;
  rows.height = h;
  rows.stride = picture.stride;
  rows.topDown = true;
  EncodeOptions options;
  options.jpegQuality = 90;
  options.jpegFullChroma = fullChroma;
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(EncodeImage(rows, kCodecJpeg, options, bytes));
  return bytes;
}

void ExpectSameRows(const std::vector<uint8_t>& bytes, int splitRow, const char* what) {
  SCOPED_TRACE(what);
  SCOPED_TRACE(splitRow);
  RasterImage one;
  RasterImage two;
  const DecodeResult single = codec::DecodeJpeg(bytes.data(), bytes.size(), one, kMaxImagePixels, 0);
  const DecodeResult split = codec::DecodeJpeg(bytes.data(), bytes.size(), two, kMaxImagePixels, splitRow);
  ASSERT_EQ(single, DecodeResult::Ok);
  ASSERT_EQ(split, DecodeResult::Ok);
  ASSERT_EQ(one.width, two.width);
  ASSERT_EQ(one.height, two.height);
  for (int y = 0; y < one.height; ++y)
    ASSERT_EQ(std::memcmp(one.Row(y), two.Row(y), static_cast<size_t>(one.width) * 3), 0) << "row from the bottom " << y;
}

TEST(JpegDecodeTest, TwoDecompressorsGiveTheRowsOfOne) {
  struct Case {
    const char* name;
    int width;
    int height;
    bool fullChroma;
  };
  const Case cases[] = {
      {"subsampled, odd sides", 203, 171, false},
      {"full chroma", 160, 133, true},
      {"one block wide", 7, 150, false},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = EncodeBusy(c.width, c.height, c.fullChroma);
    // On a group boundary, inside a group, just past the margin, the last row.
    for (int split : {48, 64, 71, 100, c.height - 1}) ExpectSameRows(bytes, split, c.name);
  }
}

TEST(JpegDecodeTest, LargePicturesSplitOnTheirOwnWithTheSameRows) {
  // Above the size where the decoder takes a second thread by itself.
  const std::vector<uint8_t> bytes = EncodeBusy(1250, 900, false);
  ExpectSameRows(bytes, -1, "automatic");
  RasterImage image;
  ASSERT_EQ(DecodeImage(bytes.data(), bytes.size(), kCodecJpeg, image), DecodeResult::Ok);
  EXPECT_EQ(image.width, 1250);
  EXPECT_EQ(image.height, 900);
}

TEST(JpegDecodeTest, CutOffDataGivesTheSameRowsAsOneDecompressor) {
  std::vector<uint8_t> bytes = EncodeBusy(240, 200, false);
  // The end of the coded data is missing: the library fills what it cannot read.
  bytes.resize(bytes.size() * 2 / 3);
  for (int split : {64, 150}) ExpectSameRows(bytes, split, "cut off");
}

TEST(JpegDecodeTest, DamagedHeaderFailsWithOrWithoutAHelper) {
  std::vector<uint8_t> bytes = EncodeBusy(240, 200, false);
  bytes.resize(100);
  RasterImage image;
  EXPECT_EQ(codec::DecodeJpeg(bytes.data(), bytes.size(), image, kMaxImagePixels, 64), DecodeResult::Failed);
  EXPECT_TRUE(image.Empty());
}

}  // namespace
}  // namespace lumaro
