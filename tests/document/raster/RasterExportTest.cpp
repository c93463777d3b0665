// Saving: round trips through every format, the JPEG quality table, the GIF
// palette and the safe replacement of the target file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include <jpeglib.h>

#include "RasterTestImages.h"
#include "ScriptedPrompt.h"
#include "TempDirectory.h"
#include "document/raster/CodecKit.h"
#include "document/raster/OctreePalette.h"
#include "document/raster/RasterExport.h"
#include "document/raster/RasterImport.h"

namespace lumaro {
namespace {

using testing::ImagePixel;
using testing::ScriptedPrompt;
using testing::TempDirectory;
using testing::TestPicture;

// Each test writes with ExportRaster into its own temporary folder and reads the file back with
// RasterImport, so the checks cover writer and reader as a pair.
class RasterExportTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return temp_.Path() + name; }

  // Largest and mean per-byte difference between the picture and what opens.
  struct Difference {
    int max = 0;
    double mean = 0;
  };
  // Both sides are read by x and y through Pixel and ImagePixel, so the picture may be stored in
  // either row order. The mean is taken over all 3 * width * height colour bytes. The checks are
  // EXPECT because a function that returns a value cannot use ASSERT.
  Difference Compare(TestPicture& picture, const QString& path) {
    EXPECT_EQ(import_.ImportRaster(path), 1);
    EXPECT_EQ(import_.Width(), picture.width);
    EXPECT_EQ(import_.Height(), picture.height);
    Difference d;
    // Without an image there are no pixels to read. 256 is more than two bytes can differ (255 at
    // most), so every limit on max fails. The mean stays 0, so a caller that looks only at the
    // mean relies on the failed expectations above.
    if (!import_.HasImage()) {
      d.max = 256;
      return d;
    }
    int64_t total = 0;
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x)
        for (int c = 0; c < 3; ++c) {
          const int diff = std::abs(picture.Pixel(x, y)[c] - ImagePixel(import_.Image(), x, y)[c]);
          d.max = std::max(d.max, diff);
          total += diff;
        }
    d.mean = static_cast<double>(total) / (3.0 * picture.width * picture.height);
    return d;
  }

  TempDirectory temp_;
  ScriptedPrompt prompt_;
  RasterImport import_;
};

TEST_F(RasterExportTest, EveryFormatRoundTrips) {
  struct Case {
    const char* name;
    FileFormat code;
    int quality;
    int tiff;
    int maxError;       // 0: exact
    // The maximum lets single pixels at hard edges stray, while the mean catches a small shift of
    // the whole picture that stays below the maximum.
    double meanError;
  } cases[] = {
      {"a.bmp", FileFormat::Bmp, 8, kTiffNone, 0, 0},
      {"a.png", FileFormat::Png, 8, kTiffNone, 0, 0},
      {"none.tif", FileFormat::Tiff, 9, kTiffNone, 0, 0},
      {"lzw.tif", FileFormat::Tiff, 9, kTiffLzw, 0, 0},
      {"zip.tif", FileFormat::Tiff, 9, kTiffZip, 0, 0},
      {"jpeg.tif", FileFormat::Tiff, 9, kTiffJpeg, 24, 2.0},
      {"q12.jpg", FileFormat::Jpeg, 12, kTiffNone, 4, 1.0},
      {"q8.jpg", FileFormat::Jpeg, 8, kTiffNone, 24, 2.0},
      {"q1.jpg", FileFormat::Jpeg, 1, kTiffNone, 40, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Odd sizes: rows need padding and the JPEG blocks are cut.
    TestPicture picture = testing::Gradient(37, 21, ExportRowsBottomUp(c.code, c.quality));
    // The writer takes the rows in the order ExportRowsBottomUp reports for this format and
    // quality, so the picture has to be built in that same order or it would come back upside
    // down.
    ASSERT_EQ(ExportRaster(Path(QString::fromUtf8(c.name)), picture.bytes.data(), 37, 21, c.code, c.quality, c.tiff), 1);
    const Difference d = Compare(picture, Path(QString::fromUtf8(c.name)));
    EXPECT_LE(d.max, c.maxError);
    EXPECT_LE(d.mean, c.meanError);
  }
  EXPECT_TRUE(prompt_.texts.isEmpty());
}

TEST_F(RasterExportTest, UncompressedTiffOfSeveralStripsRoundTrips) {
  // Over 1 MiB of rows: the file holds more than one strip, the last one short.
  TestPicture picture = testing::Gradient(601, 700, false);
  // One marked pixel in every thirteenth row, at a column that moves with the row (row 13 at
  // column 13, row 611 at column 10 after the wrap), makes a strip put in the wrong place show up
  // as an error. A row has 601 * 3 = 1803 bytes, so 700 rows make 1262100.
  for (int y = 0; y < 700; y += 13) picture.Set(y % 601, y, 1, 2, 3);
  ASSERT_EQ(ExportRaster(Path("strips.tif"), picture.bytes.data(), 601, 700, FileFormat::Tiff, 9, kTiffNone), 1);
  const Difference d = Compare(picture, Path("strips.tif"));
  EXPECT_EQ(d.max, 0);
}

TEST_F(RasterExportTest, JpegQualityTable) {
  // The values do not rise steadily: index 4 gives 88 and index 5 drops to 86.
  const int expected[12] = {70, 76, 82, 88, 86, 88, 90, 92, 94, 96, 98, 100};
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(JpegQualityForIndex(i), expected[i - 1]) << i;
  // Indexes outside 1 to 12 still give a usable quality: 0 has its own value, and 20 gives the
  // same as 12.
  EXPECT_EQ(JpegQualityForIndex(0), 65);
  EXPECT_EQ(JpegQualityForIndex(20), 100);
  // For JPEG the row order depends on the quality index too: 12 takes bottom-up rows and 11 takes
  // top-down rows.
  EXPECT_TRUE(ExportRowsBottomUp(FileFormat::Jpeg, 12));
  EXPECT_FALSE(ExportRowsBottomUp(FileFormat::Jpeg, 11));
  EXPECT_TRUE(ExportRowsBottomUp(FileFormat::Bmp, 1));
  EXPECT_TRUE(ExportRowsBottomUp(FileFormat::Gif, 1));
  EXPECT_FALSE(ExportRowsBottomUp(FileFormat::Tiff, 12));
  EXPECT_FALSE(ExportRowsBottomUp(FileFormat::Png, 12));
}

struct JpegTables {
  bool ok = false;
  int maxSampling = 0;
  int maxQuantizer = 0;
  int components = 0;
};

// Reads the header only and decodes no pixels. The standard error manager ends the process on a
// fatal error, so callers pass the bytes of a file whose export has succeeded.
JpegTables ReadJpegTables(const std::vector<uint8_t>& bytes) {
  JpegTables tables;
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK) {
    tables.ok = true;
    tables.components = cinfo.num_components;
    for (int c = 0; c < cinfo.num_components; ++c) {
      // A largest factor of 1 means all components have full resolution; 2 means some component is
      // sampled more finely than one with factor 1.
      tables.maxSampling = std::max({tables.maxSampling, cinfo.comp_info[c].h_samp_factor, cinfo.comp_info[c].v_samp_factor});
      const JQUANT_TBL* table = cinfo.quant_tbl_ptrs[cinfo.comp_info[c].quant_tbl_no];
      for (int k = 0; k < DCTSIZE2; ++k) tables.maxQuantizer = std::max<int>(tables.maxQuantizer, table->quantval[k]);
    }
  }
  jpeg_destroy_decompress(&cinfo);
  return tables;
}

TEST_F(RasterExportTest, QualityIndexTwelveHasNoSubsamplingAndUnitQuantizers) {
  TestPicture picture = testing::Gradient(40, 24, true);
  ASSERT_EQ(ExportRaster(Path("best.jpg"), picture.bytes.data(), 40, 24, FileFormat::Jpeg, 12, kTiffNone), 1);
  const JpegTables best = ReadJpegTables(testing::ReadBytes(Path("best.jpg")));
  ASSERT_TRUE(best.ok);
  EXPECT_EQ(best.components, 3);
  EXPECT_EQ(best.maxSampling, 1);
  // Quantizers start at 1, so a largest value of 1 means every entry is 1 and the coefficients are
  // only rounded.
  EXPECT_EQ(best.maxQuantizer, 1);

  // Index 11 takes its rows top down, so the picture is built the other way round from the one for
  // index 12.
  TestPicture topDown = testing::Gradient(40, 24, false);
  ASSERT_EQ(ExportRaster(Path("high.jpg"), topDown.bytes.data(), 40, 24, FileFormat::Jpeg, 11, kTiffNone), 1);
  const JpegTables high = ReadJpegTables(testing::ReadBytes(Path("high.jpg")));
  ASSERT_TRUE(high.ok);
  EXPECT_EQ(high.maxSampling, 2);
  EXPECT_GT(high.maxQuantizer, 1);
}

// Follows from the quality table, where index 4 means 88 and index 5 means 86. Noise leaves many
// coefficients to code, so the difference in quality shows in the file size.
TEST_F(RasterExportTest, IndexFiveMakesASmallerFileThanIndexFour) {
  TestPicture picture(96, 64, false);
  uint32_t seed = 12345;
  for (auto& byte : picture.bytes) {
    // A fixed seed gives the same noise on every run. The top byte is used because the low bits of
    // such a generator repeat after short periods.
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(seed >> 24);
  }
  ASSERT_EQ(ExportRaster(Path("i4.jpg"), picture.bytes.data(), 96, 64, FileFormat::Jpeg, 4, kTiffNone), 1);
  ASSERT_EQ(ExportRaster(Path("i5.jpg"), picture.bytes.data(), 96, 64, FileFormat::Jpeg, 5, kTiffNone), 1);
  EXPECT_LT(testing::ReadBytes(Path("i5.jpg")).size(), testing::ReadBytes(Path("i4.jpg")).size());
}

TEST_F(RasterExportTest, GifWithAtMost256ColoursIsExact) {
  for (const int colours : {1, 2, 200, 256}) {
    SCOPED_TRACE(colours);
    TestPicture picture = testing::FewColours(37, 19, colours, true);
    RasterImage indexed;
    ASSERT_TRUE(MakePaletteImage(ImageRows{picture.bytes.data(), 37, 19, 24, picture.stride, false, nullptr, {}}, indexed));
    EXPECT_EQ(indexed.colourCount, colours);
    // Entries past the last colour must be black; the OR is 0 only when all three colour bytes are
    // 0. The fourth byte is not checked.
    for (int i = colours; i < 256; ++i) EXPECT_EQ(indexed.palette[4 * i] | indexed.palette[4 * i + 1] | indexed.palette[4 * i + 2], 0);
    ASSERT_EQ(ExportRaster(Path("few.gif"), picture.bytes.data(), 37, 19, FileFormat::Gif, 8, kTiffNone), 1);
    EXPECT_EQ(Compare(picture, Path("few.gif")).max, 0);
  }
}

TEST_F(RasterExportTest, GifWithManyColoursKeeps256AndStaysClose) {
  TestPicture picture = testing::Gradient(64, 64, true);
  RasterImage indexed;
  ASSERT_TRUE(MakePaletteImage(ImageRows{picture.bytes.data(), 64, 64, 24, picture.stride, false, nullptr, {}}, indexed));
  EXPECT_LE(indexed.colourCount, 256);
  // The lower limit catches a palette that merges far more colours than the 256 entries require.
  EXPECT_GT(indexed.colourCount, 64);
  // Every pixel takes the nearest palette entry.
  for (int y = 0; y < 64; y += 7)
    for (int x = 0; x < 64; x += 5) {
      const uint8_t* p = picture.Pixel(x, y);
      // Pixel counts rows from the top and indexed.Row from the bottom, so y = 0 is compared with
      // row 63.
      EXPECT_EQ(indexed.Row(63 - y)[x], NearestPaletteIndex(indexed.palette.data(), indexed.colourCount, p[0], p[1], p[2]));
    }
  ASSERT_EQ(ExportRaster(Path("many.gif"), picture.bytes.data(), 64, 64, FileFormat::Gif, 8, kTiffNone), 1);
  EXPECT_LE(Compare(picture, Path("many.gif")).mean, 8.0);
}

TEST_F(RasterExportTest, FailedWritesKeepTheOldFile) {
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  ASSERT_TRUE(testing::WriteBytes(Path("keep.png"), old));
  // Noise: no format packs it below the limit set next.
  TestPicture picture(200, 200, false);
  uint32_t seed = 99;
  for (auto& byte : picture.bytes) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(seed >> 24);
  }

  // Writes past the file-size limit fail (EFBIG) however privileged the process.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process at the limit; when it is ignored, the write returns an
  // error the writer can handle.
  const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered, so the saved value can be set again without privileges. The
  // raw pixels take 200 * 200 * 3 = 120000 bytes, far above 4096.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const FileFormat codes[] = {FileFormat::Bmp, FileFormat::Jpeg, FileFormat::Tiff, FileFormat::Png};
  int results[4];
  // The results are only collected here and checked after the limit is restored. An assertion that
  // returned early would leave the limit on for later tests, and the test's own output could run
  // into it.
  for (int i = 0; i < 4; ++i) results[i] = ExportRaster(Path("keep.png"), picture.bytes.data(), 200, 200, codes[i], 12, kTiffNone);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previousHandler);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(results[i], 0) << int(codes[i]);
  EXPECT_EQ(testing::ReadBytes(Path("keep.png")), old);

  // A folder that does not exist, an unknown format and a bad TIFF compression.
  EXPECT_EQ(ExportRaster(Path("none/x.png"), picture.bytes.data(), 200, 200, FileFormat::Png, 8, kTiffNone), 0);
  EXPECT_EQ(ExportRaster(Path("keep.png"), picture.bytes.data(), 200, 200, FileFormat::Lvd, 8, kTiffNone), 0);
  EXPECT_EQ(ExportRaster(Path("keep.png"), picture.bytes.data(), 200, 200, FileFormat::Tiff, 8, 3), 0);
  EXPECT_EQ(testing::ReadBytes(Path("keep.png")), old);
  // Nothing is left behind in the folder but the old file.
  EXPECT_EQ(QDir(temp_.Path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.png")});

  // A successful write replaces it.
  ASSERT_EQ(ExportRaster(Path("keep.png"), picture.bytes.data(), 200, 200, FileFormat::Png, 8, kTiffNone), 1);
  // The old three bytes were no picture, so a successful import shows that the new content is in
  // place.
  EXPECT_EQ(import_.ImportRaster(Path("keep.png")), 1);
}

// GIF stores each side in 16 bits, so a width of 70000 would wrap to 4464. A single row is enough
// to test this, and the refusal must not leave a file behind.
TEST_F(RasterExportTest, GifSidesAbove65535AreRefused) {
  std::vector<uint8_t> row(static_cast<size_t>(RowStride(70000, 24)), 9);
  EXPECT_EQ(ExportRaster(Path("wide.gif"), row.data(), 70000, 1, FileFormat::Gif, 8, kTiffNone), 0);
  EXPECT_FALSE(QFile::exists(Path("wide.gif")));
}

}  // namespace
}  // namespace lumaro
