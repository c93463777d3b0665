// Large JPEG files are decoded by two decompressors at once; every row must
// be the one a single decompressor gives, for any split row, sampling and
// damaged data.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "RasterTestImages.h"
#include "document/raster/CodecKit.h"
#include "document/raster/CodecParts.h"

namespace lumaro {
namespace {

using testing::Busy;
using testing::EncodeBusy;


// Coding choices the editor's own writer never makes but other programs do.
struct Coding {
  const char* name;
  int components;  // 1 grey, 3 colour
  int lumaH;       // sampling of the first component (the others are 1 x 1)
  int lumaV;
  bool arithmetic;
  int restartRows;  // restart marker every so many MCU rows, 0 none
};

struct QuietError {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

void Jump(j_common_ptr cinfo) { longjmp(reinterpret_cast<QuietError*>(cinfo->err)->jump, 1); }

bool EncodeWith(const Coding& coding, const testing::TestPicture& picture, unsigned char*& out, unsigned long& size) {
  jpeg_compress_struct cinfo;
  QuietError err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = Jump;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = static_cast<JDIMENSION>(picture.width);
  cinfo.image_height = static_cast<JDIMENSION>(picture.height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  if (coding.components == 1) jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
  jpeg_set_quality(&cinfo, 85, TRUE);
  cinfo.comp_info[0].h_samp_factor = coding.lumaH;
  cinfo.comp_info[0].v_samp_factor = coding.lumaV;
  for (int c = 1; c < cinfo.num_components; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  cinfo.arith_code = coding.arithmetic ? TRUE : FALSE;
  cinfo.restart_in_rows = coding.restartRows;
  jpeg_start_compress(&cinfo, TRUE);
  for (int y = 0; y < picture.height; ++y) {
    JSAMPROW row = const_cast<JSAMPROW>(picture.bytes.data() + picture.stride * y);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

void ExpectSameRows(const std::vector<uint8_t>& bytes, int splitRow, const char* what) {
  SCOPED_TRACE(what);
  SCOPED_TRACE(splitRow);
  RasterImage one;
  RasterImage two;
  const DecodeResult single = codec::DecodeJpeg(MemorySource(bytes.data(), bytes.size()), one, kMaxImagePixels, 0);
  const DecodeResult split = codec::DecodeJpeg(MemorySource(bytes.data(), bytes.size()), two, kMaxImagePixels, splitRow);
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

TEST(JpegDecodeTest, EverySamplingAndCodingGivesTheRowsOfOne) {
  const Coding codings[] = {
      {"4:2:0", 3, 2, 2, false, 0}, {"4:2:2", 3, 2, 1, false, 0}, {"4:4:0", 3, 1, 2, false, 0},
      {"4:4:4", 3, 1, 1, false, 0}, {"4:1:1", 3, 4, 1, false, 0}, {"grey", 1, 1, 1, false, 0},
      {"arithmetic", 3, 2, 2, true, 0}, {"restart markers", 3, 2, 2, false, 1},
  };
  const testing::TestPicture picture = Busy(211, 190);
  for (const Coding& coding : codings) {
    unsigned char* out = nullptr;
    unsigned long size = 0;
    ASSERT_TRUE(EncodeWith(coding, picture, out, size)) << coding.name;
    const std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    for (int split : {48, 64, 77, 128, 189}) ExpectSameRows(bytes, split, coding.name);
  }
}

TEST(JpegDecodeTest, LargePicturesSplitOnTheirOwnWithTheSameRows) {
  // Above the size where the decoder takes a second thread by itself.
  const std::vector<uint8_t> bytes = EncodeBusy(1250, 900, false);
  ExpectSameRows(bytes, -1, "automatic");
  RasterImage image;
  ASSERT_EQ(DecodeImage(bytes.data(), bytes.size(), FileFormat::Jpeg, image), DecodeResult::Ok);
  EXPECT_EQ(image.width, 1250);
  EXPECT_EQ(image.height, 900);
}

TEST(JpegDecodeTest, CutOffDataGivesTheSameRowsAsOneDecompressor) {
  std::vector<uint8_t> bytes = EncodeBusy(240, 200, false);
  // The end of the coded data is missing: the library fills what it cannot
  // read, and the picture is marked incomplete whichever decompressor met the end.
  bytes.resize(bytes.size() * 2 / 3);
  for (int split : {64, 150}) ExpectSameRows(bytes, split, "cut off");
  for (int split : {0, 64}) {
    RasterImage image;
    ASSERT_EQ(codec::DecodeJpeg(MemorySource(bytes.data(), bytes.size()), image, kMaxImagePixels, split),
              DecodeResult::Ok);
    EXPECT_TRUE(image.incomplete) << split;
  }
  const std::vector<uint8_t> whole = EncodeBusy(240, 200, false);
  RasterImage image;
  ASSERT_EQ(DecodeImage(whole.data(), whole.size(), FileFormat::Jpeg, image), DecodeResult::Ok);
  EXPECT_FALSE(image.incomplete);
}

// A progressive colour file of only first scans of the DC coefficients, each
// with codedBytes zero bytes of data: the one Huffman code is a single 0 bit
// (difference 0), so every bit is a whole block.
std::vector<uint8_t> DcScans(int width, int height, int scans, size_t codedBytes) {
  std::vector<uint8_t> out = {0xFF, 0xD8};
  auto segment = [&](uint8_t marker, std::vector<uint8_t> payload) {
    out.insert(out.end(), {0xFF, marker, uint8_t((payload.size() + 2) >> 8), uint8_t(payload.size() + 2)});
    out.insert(out.end(), payload.begin(), payload.end());
  };
  std::vector<uint8_t> table(65, 1);
  table[0] = 0;
  segment(0xDB, table);
  segment(0xC2, {8, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8), uint8_t(width), 3, 1, 0x11, 0, 2, 0x11,
                 0, 3, 0x11, 0});
  std::vector<uint8_t> huffman(18, 0);
  huffman[1] = 1;  // one code of length 1, for category 0
  segment(0xC4, huffman);
  for (int s = 0; s < scans; ++s) {
    segment(0xDA, {3, 1, 0, 2, 0, 3, 0, 0, 0, 0});
    out.insert(out.end(), codedBytes, 0);
  }
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

TEST(JpegDecodeTest, ScansAndCodedDataAreBoundedByThePicturesSize) {
  const struct {
    const char* name;
    int side;
    int scans;
    size_t codedBytes;  // per scan
    DecodeResult expected;
  } cases[] = {
      {"small picture, many scans", 64, 400, 24, DecodeResult::Ok},
      {"small picture, more than any picture may have", 64, 501, 24, DecodeResult::Failed},
      {"100 megapixels, too little coded data", 10000, 499, 4, DecodeResult::Failed},
      {"100 megapixels, enough data, one scan over its budget", 10000, 16, 40000, DecodeResult::Failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = DcScans(c.side, c.side, c.scans, c.codedBytes);
    RasterImage image;
    EXPECT_EQ(DecodeImage(bytes.data(), bytes.size(), FileFormat::Jpeg, image), c.expected);
    EXPECT_EQ(image.Empty(), c.expected != DecodeResult::Ok);
    EXPECT_FALSE(image.incomplete);
  }
}

TEST(JpegDecodeTest, DamagedHeaderFailsWithOrWithoutAHelper) {
  std::vector<uint8_t> bytes = EncodeBusy(240, 200, false);
  bytes.resize(100);
  RasterImage image;
  EXPECT_EQ(codec::DecodeJpeg(MemorySource(bytes.data(), bytes.size()), image, kMaxImagePixels, 64), DecodeResult::Failed);
  EXPECT_TRUE(image.Empty());
}

}  // namespace
}  // namespace lumaro
