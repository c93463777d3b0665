// Opening raster files: the choice of reader, the own BMP reader with its
// white rows, the codec layer's BMP reader, opaque PNG and the pixel cap.
#include <gtest/gtest.h>

#include <QImage>
#include <tiffio.h>

#include "RasterTestImages.h"
#include "ScriptedPrompt.h"
#include "TempDirectory.h"
#include "document/raster/CodecKit.h"
#include "document/raster/OwnBmp.h"
#include "document/raster/RasterExport.h"
#include "document/raster/RasterImport.h"

namespace lumaro {
namespace {

using testing::BmpHeader;
using testing::ImagePixel;
using testing::ScriptedPrompt;
using testing::TempDirectory;

// Every TEST_F gets a new fixture object, so files, prompts and the pixel cap never carry over
// between tests. Inside one test the same importer opens file after file, and prompt_ collects
// texts until Reset, so an empty list at the end of a test covers all the imports made there.
class RasterImportTest : public ::testing::Test {
 protected:
  // The name is appended without a separator, so temp_.Path() has to end in one for the file to
  // land inside the directory.
  QString Path(const char* name) const { return temp_.Path() + QString::fromUtf8(name); }
  // Saves the gradient in a format through the writer and returns the bytes.
  std::vector<uint8_t> Encoded(FileFormat formatCode) {
    // The row order differs by format, so the gradient is built in the order ExportRowsBottomUp
    // reports for the one being written.
    auto picture = testing::Gradient(20, 10, ExportRowsBottomUp(formatCode, 8));
    const QString path = Path("encoded.tmp");
    // EXPECT rather than ASSERT: the fatal macros return without a value, which a function
    // returning bytes does not allow.
    EXPECT_EQ(ExportRaster(path, picture.bytes.data(), 20, 10, formatCode, 8, kTiffNone), 1);
    return testing::ReadBytes(path);
  }

  TempDirectory temp_;
  ScriptedPrompt prompt_;
  RasterImport import_;
};

TEST_F(RasterImportTest, FirstTwoBytesDecideBeforeTheExtension) {
  const auto gif = Encoded(FileFormat::Gif);
  const auto jpeg = Encoded(FileFormat::Jpeg);
  const auto png = Encoded(FileFormat::Png);
  struct Case {
    const char* name;
    const std::vector<uint8_t>* bytes;
    int expected;
  } cases[] = {
      {"gif-as.png", &gif, 0},    // a GIF named .png goes to the PNG reader, which refuses it
      {"jpeg-as.gif", &jpeg, 1},  // FF D8 makes it JPEG whatever the name
      {"jpeg-as.xyz", &jpeg, 1},
      {"jpeg-no-extension", &jpeg, 1},
      {"png-as.tif", &png, 0},
      {"png-as.TIFF", &png, 0},
      {"png-as.PNG", &png, 1},  // extensions in any case
      {"gif.gif", &gif, 1},
      {"png-as.jpg", &png, 0},  // only GIF, PNG and TIFF are chosen by extension
      {"png-as.bmp", &png, 0},
      {"png.lvd", &png, 0},
  };
  // Refused files follow accepted ones on the same importer, so HasImage also shows that a refusal
  // drops the earlier picture: png-as.tif must leave none although jpeg-no-extension opened just
  // before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(testing::WriteBytes(Path(c.name), *c.bytes));
    EXPECT_EQ(import_.ImportRaster(Path(c.name)), c.expected);
    EXPECT_EQ(import_.HasImage(), c.expected == 1);
    if (c.expected) {
      EXPECT_EQ(import_.Width(), 20);
      EXPECT_EQ(import_.Height(), 10);
      // 20 pixels of 3 bytes make 60, already a multiple of 4, so the row has no padding.
      EXPECT_EQ(import_.Stride(), 60);
    }
  }
  EXPECT_TRUE(prompt_.texts.isEmpty());
}

TEST_F(RasterImportTest, ShortMissingAndEmptyFilesAreRefusedSilently) {
  auto jpeg = Encoded(FileFormat::Jpeg);
  // The 53 bytes that remain still start with FF D8, so the name and the leading bytes agree and
  // only the missing rest can cause the refusal.
  jpeg.resize(53);
  ASSERT_TRUE(testing::WriteBytes(Path("short.jpg"), jpeg));
  EXPECT_EQ(import_.ImportRaster(Path("short.jpg")), 0);
  EXPECT_EQ(import_.ImportRaster(Path("missing.png")), 0);
  ASSERT_TRUE(testing::WriteBytes(Path("empty.png"), {}));
  EXPECT_EQ(import_.ImportRaster(Path("empty.png")), 0);
  EXPECT_TRUE(prompt_.texts.isEmpty());
}

TEST_F(RasterImportTest, CutOffBmpOpensWithItsTopRowsWhite) {
  for (const int bits : {24, 32}) {
    SCOPED_TRACE(bits);
    const int w = 7, h = 10;
    // Seven 24-bit pixels take 21 bytes and are padded to 24; seven 32-bit pixels take 28 and need
    // no padding. Both widths therefore exercise a different relation between file rows and the
    // 24-bit rows read back.
    const int64_t fileStride = RowStride(w, bits);
    auto bytes = BmpHeader(w, h, static_cast<uint16_t>(bits), 0, 54);
    // Row r holds r * 16 plus the byte's place modulo 4. The largest value is 9 * 16 + 3 = 147, so
    // file data can never be mistaken for the white 255.
    for (int r = 0; r < h; ++r)
      for (int64_t i = 0; i < fileStride; ++i) bytes.push_back(static_cast<uint8_t>(r * 16 + i % 4));
    // Four whole rows and half of the fifth are present.
    bytes.resize(static_cast<size_t>(54 + 4 * fileStride + fileStride / 2));
    ASSERT_TRUE(testing::WriteBytes(Path("cut.bmp"), bytes));
    // The loop runs twice with one prompt, and the check below wants exactly one text for each
    // pass.
    prompt_.Reset();
    ASSERT_EQ(import_.ImportRaster(Path("cut.bmp")), 1);
    EXPECT_EQ(prompt_.texts, QStringList{QStringLiteral("不能完整打开这个文件!")});
    const int bpp = bits / 8;
    for (int r = 0; r < h; ++r) {
      const uint8_t* row = import_.Row(r);
      ASSERT_NE(row, nullptr);
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) {
          // File rows run bottom up, so rows 0 to 3 are the ones present, and the half row 4 must
          // be white throughout, not partly filled. bpp * x + c is the byte's place in the file
          // row: for row 2, x 1, c 2 that gives 32 + 5 % 4 = 33 at 24 bits and 32 + 6 % 4 = 34 at
          // 32 bits, where the fourth byte of each pixel is skipped.
          const int expected = r < 4 ? r * 16 + (bpp * x + c) % 4 : 255;
          ASSERT_EQ(row[3 * x + c], expected) << "row " << r << " x " << x;
        }
    }
  }
}

TEST_F(RasterImportTest, OtherBmpsGoThroughTheCodecLayer) {
  // 8-bit palette, 3 x 2, two colours: becomes 24-bit.
  auto palette = BmpHeader(3, 2, 8, 0, 54 + 2 * 4, 2);
  // Palette entries are blue, green, red and a reserved byte, so colour 0 is blue 10, red 30 and
  // colour 1 is blue 200, red 100.
  for (uint8_t v : {10, 20, 30, 0, 200, 150, 100, 0}) palette.push_back(v);
  // Each row has three index bytes and one byte of padding to reach a multiple of 4.
  for (uint8_t v : {0, 1, 0, 0, 1, 1, 0, 0}) palette.push_back(v);  // bottom row, then top row
  ASSERT_TRUE(testing::WriteBytes(Path("palette.bmp"), palette));
  ASSERT_EQ(import_.ImportRaster(Path("palette.bmp")), 1);
  const RasterImage& image = import_.Image();
  EXPECT_EQ(image.bitsPerPixel, 24);
  // Three pixels of 3 bytes make 9, padded to 12.
  EXPECT_EQ(image.stride, 12);
  const uint8_t expectTop[3] = {1, 1, 0}, expectBottom[3] = {0, 1, 0};
  for (int x = 0; x < 3; ++x) {
    const uint8_t* top = ImagePixel(image, x, 0);
    const uint8_t* bottom = ImagePixel(image, x, 1);
    // The top row is checked in blue and the bottom row in red, so swapped rows and swapped
    // channels both show up.
    EXPECT_EQ(top[0], expectTop[x] ? 200 : 10);
    EXPECT_EQ(bottom[2], expectBottom[x] ? 100 : 30);
  }

  // Top-down 24-bit (negative height): flipped into bottom-up rows.
  auto topDown = BmpHeader(2, -2, 24, 0, 54);
  // Two pixels take 6 bytes, followed by 2 of padding. With a negative height the first row in the
  // file is the top one.
  for (uint8_t v : {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}) topDown.push_back(v);
  ASSERT_TRUE(testing::WriteBytes(Path("topdown.bmp"), topDown));
  ASSERT_EQ(import_.ImportRaster(Path("topdown.bmp")), 1);
  // ImagePixel counts y from the top, so the file's first byte, 1, is blue at (0, 0), and the last
  // one before the padding, 12, is red at (1, 1).
  EXPECT_EQ(ImagePixel(import_.Image(), 0, 0)[0], 1);
  EXPECT_EQ(ImagePixel(import_.Image(), 1, 1)[2], 12);

  // Run-length coded 8-bit: a run of 3 of colour 1, then end of picture.
  auto rle = BmpHeader(3, 1, 8, 1, 54 + 8, 2);
  // After the two palette entries, 3, 1 means three pixels of colour 1, and 0, 1 is the escape
  // that ends the picture.
  for (uint8_t v : {0, 0, 0, 0, 9, 8, 7, 0, 3, 1, 0, 1}) rle.push_back(v);
  ASSERT_TRUE(testing::WriteBytes(Path("rle.bmp"), rle));
  ASSERT_EQ(import_.ImportRaster(Path("rle.bmp")), 1);
  // The last pixel of the run is read, so a run expanded too short would fail.
  EXPECT_EQ(ImagePixel(import_.Image(), 2, 0)[0], 9);

  // 24-bit with a gap before the pixels (offset 58) is read from its offset.
  auto offset = BmpHeader(1, 1, 24, 0, 58);
  // The four 0xEE bytes fill positions 54 to 57. A reader that assumed pixels right after the
  // headers would return 0xEE instead of 40.
  for (uint8_t v : {0xEE, 0xEE, 0xEE, 0xEE, 40, 50, 60, 0}) offset.push_back(v);
  ASSERT_TRUE(testing::WriteBytes(Path("offset.bmp"), offset));
  ASSERT_EQ(import_.ImportRaster(Path("offset.bmp")), 1);
  EXPECT_EQ(ImagePixel(import_.Image(), 0, 0)[0], 40);
  EXPECT_TRUE(prompt_.texts.isEmpty());
}

// Each case breaks one header field. The offset 0xFFFFFFF0 lies so close to the 32-bit limit that
// adding 16 wraps to 0, so a bounds check done in 32-bit sums could let it pass; offset 20 points
// into the 54 bytes of headers.
TEST_F(RasterImportTest, HostileBmpHeadersAreRefused) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"zero width", BmpHeader(0, 4, 24, 0, 54)},
      {"zero height", BmpHeader(4, 0, 24, 0, 54)},
      {"negative width", BmpHeader(-4, 4, 24, 0, 54)},
      {"offset past the end", BmpHeader(1, 1, 24, 0, 0xFFFFFFF0u)},
      {"offset inside the header", BmpHeader(1, 1, 8, 0, 20)},
      {"embedded JPEG", BmpHeader(1, 1, 24, 4, 54)},
      {"bit count 7", BmpHeader(1, 1, 7, 0, 54)},
      {"run-length top-down", BmpHeader(4, -4, 8, 1, 54)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The extra bytes give the 1 x 1 cases more than the 4 bytes a padded row takes, so their
    // refusal comes from the header and not from missing pixels.
    c.bytes.resize(c.bytes.size() + 16, 0);
    ASSERT_TRUE(testing::WriteBytes(Path("hostile.bmp"), c.bytes));
    EXPECT_EQ(import_.ImportRaster(Path("hostile.bmp")), 0);
  }
  auto badHeaderSize = BmpHeader(1, 1, 24, 0, 54);
  // The info header's own size field sits at byte 14, right after the file header. Adding those 14
  // bytes to 0x7FFFFFFF would overflow a signed 32-bit number.
  WriteLe32(badHeaderSize.data() + 14, 0x7FFFFFFF);
  badHeaderSize.resize(80, 0);
  ASSERT_TRUE(testing::WriteBytes(Path("hostile.bmp"), badHeaderSize));
  EXPECT_EQ(import_.ImportRaster(Path("hostile.bmp")), 0);
  EXPECT_TRUE(prompt_.texts.isEmpty());
}

TEST_F(RasterImportTest, PngWithAlphaOpensOpaqueWithItsColours) {
  QImage image(4, 3, QImage::Format_ARGB32);
  // ARGB32 is not premultiplied, so even the fully transparent column x = 0 keeps its colour.
  // Alpha has to be dropped, not blended: mixing with a background would change the values checked
  // below.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) image.setPixel(x, y, qRgba(10 * x, 20 * y, 30, x == 0 ? 0 : 128));
  ASSERT_TRUE(image.save(Path("alpha.png"), "PNG"));
  ASSERT_EQ(import_.ImportRaster(Path("alpha.png")), 1);
  EXPECT_EQ(import_.Image().bitsPerPixel, 24);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      const uint8_t* p = ImagePixel(import_.Image(), x, y);
      // Pixels are stored blue, green, red; (3, 2) must read 30, 40, 30.
      EXPECT_EQ(p[0], 30);
      EXPECT_EQ(p[1], 20 * y);
      EXPECT_EQ(p[2], 10 * x);
    }
}

TEST_F(RasterImportTest, GreyAndPaletteImagesBecome24Bit) {
  QImage grey(5, 2, QImage::Format_Grayscale8);
  grey.fill(77);
  ASSERT_TRUE(grey.save(Path("grey.png"), "PNG"));
  ASSERT_TRUE(grey.save(Path("grey.jpg"), "JPEG", 100));
  QImage indexed(5, 2, QImage::Format_Indexed8);
  indexed.setColorTable({qRgb(1, 2, 3), qRgb(250, 251, 252)});
  // Every pixel uses entry 1, so the expected colour is red 250, green 251, blue 252.
  indexed.fill(1);
  ASSERT_TRUE(indexed.save(Path("indexed.png"), "PNG"));
  // A transparent palette entry (a transparency chunk) opens opaque too.
  indexed.setColorTable({qRgba(1, 2, 3, 0), qRgba(250, 251, 252, 0)});
  ASSERT_TRUE(indexed.save(Path("indexed-trns.png"), "PNG"));
  for (const char* name : {"grey.png", "grey.jpg", "indexed.png", "indexed-trns.png"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(import_.ImportRaster(Path(name)), 1);
    // The last pixel of the last row is read, which also catches a wrong stride.
    const uint8_t* p = ImagePixel(import_.Image(), 4, 1);
    if (QString::fromUtf8(name).startsWith(QLatin1String("grey"))) {
      // JPEG is lossy even at quality 100, so one level of difference is allowed; blue and red
      // must still be equal.
      EXPECT_NEAR(p[0], 77, 1);
      EXPECT_EQ(p[0], p[2]);
    } else {
      EXPECT_EQ(p[0], 252);
      EXPECT_EQ(p[2], 250);
    }
  }
}

// Every 16-bit value once: (x, y) holds y * 256 + x in red, its complement in
// green and a scrambled copy in blue.
uint16_t Sample16(int x, int y, int channel) {
  // With x and y from 0 to 255, v takes each value from 0 to 65535 once, and complement and XOR
  // keep that true for green and blue. At (1, 2) the samples are 513, 65022 and 22619.
  const int v = y * 256 + x;
  return static_cast<uint16_t>(channel == 0 ? v : channel == 1 ? 65535 - v : v ^ 0x5a5a);
}

bool WriteTiff16(const QString& path, int channels) {
  TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
  if (!tif) return false;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 256);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 256);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, channels);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
  std::vector<uint16_t> row(256 * channels);
  bool ok = true;
  // Scanlines are written in order, and the first failure ends the loop; the file is still closed
  // before the result is returned.
  for (int y = 0; y < 256 && ok; ++y) {
    for (int x = 0; x < 256; ++x)
      for (int c = 0; c < channels; ++c) row[x * channels + c] = Sample16(x, y, c);
    ok = TIFFWriteScanline(tif, row.data(), y, 0) == 1;
  }
  TIFFClose(tif);
  return ok;
}

TEST_F(RasterImportTest, SixteenBitSamplesAreRoundedToEightBits) {
  QImage grey(256, 256, QImage::Format_Grayscale16);
  QImage colour(256, 256, QImage::Format_RGBX64);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      reinterpret_cast<uint16_t*>(grey.scanLine(y))[x] = Sample16(x, y, 0);
      colour.setPixelColor(x, y, QColor::fromRgba64(Sample16(x, y, 0), Sample16(x, y, 1), Sample16(x, y, 2)));
    }
  ASSERT_TRUE(grey.save(Path("grey16.png"), "PNG"));
  ASSERT_TRUE(colour.save(Path("rgb16.png"), "PNG"));
  ASSERT_TRUE(WriteTiff16(Path("grey16.tif"), 1));
  ASSERT_TRUE(WriteTiff16(Path("rgb16.tif"), 3));
  // Adding half the divisor rounds to the nearest level: 128 gives 65407 / 65535 = 0 and 129 gives
  // 65662 / 65535 = 1. Keeping just the high byte would turn 129 into 0. The largest product,
  // 65535 * 255, fits an int.
  const auto rounded = [](int v) { return (v * 255 + 32767) / 65535; };
  for (const char* name : {"grey16.png", "rgb16.png", "grey16.tif", "rgb16.tif"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(import_.ImportRaster(Path(name)), 1);
    const bool isGrey = QString::fromUtf8(name).startsWith(QLatin1String("grey"));
    // Mismatches are counted because a check for each of the 65536 pixels could flood the log.
    int wrong = 0;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const uint8_t* p = ImagePixel(import_.Image(), x, y);
        const int red = rounded(Sample16(x, y, 0));
        // A grey source has one sample, which must appear in all three channels.
        const int green = isGrey ? red : rounded(Sample16(x, y, 1));
        const int blue = isGrey ? red : rounded(Sample16(x, y, 2));
        if (p[2] != red || p[1] != green || p[0] != blue) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(RasterImportTest, PicturesAboveThePixelCapAreRefusedFromTheHeader) {
  // A BMP header naming 20000 x 20000 pixels with nothing behind it.
  auto huge = BmpHeader(20000, 20000, 24, 0, 54);
  // 20000 x 20000 is 400 million pixels, yet the file is 64 bytes long, so only the header can
  // reveal the size.
  huge.resize(64, 0);
  ASSERT_TRUE(testing::WriteBytes(Path("huge.bmp"), huge));
  EXPECT_EQ(import_.ImportRaster(Path("huge.bmp")), 0);
  EXPECT_TRUE(import_.WasTooLarge());
  EXPECT_EQ(prompt_.texts, QStringList{ImageTooLargeMessage()});
  EXPECT_EQ(ImageTooLargeMessage(), QStringLiteral("图像太大(超过100000000像素)，不能打开这个文件!"));

  // Every reader checks its header: with a cap of 199 pixels a 20 x 10 file is refused.
  const std::pair<const char*, FileFormat> formats[] = {
      {"cap.bmp", FileFormat::Bmp}, {"cap.jpg", FileFormat::Jpeg}, {"cap.gif", FileFormat::Gif},
      {"cap.tif", FileFormat::Tiff}, {"cap.png", FileFormat::Png}};
  for (const auto& [name, code] : formats) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(testing::WriteBytes(Path(name), Encoded(code)));
    // The file has 20 * 10 = 200 pixels. Refusal at 199 and success at 200 show that a picture
    // exactly at the cap is accepted.
    import_.SetPixelCap(199);
    EXPECT_EQ(import_.ImportRaster(Path(name)), 0);
    EXPECT_TRUE(import_.WasTooLarge());
    import_.SetPixelCap(200);
    EXPECT_EQ(import_.ImportRaster(Path(name)), 1);
  }
  // A palette BMP goes through the codec layer's reader, which checks too.
  auto palette = BmpHeader(30000, 30000, 8, 0, 54);
  palette.resize(64, 0);
  ASSERT_TRUE(testing::WriteBytes(Path("huge8.bmp"), palette));
  // The loop left the cap at 200. Without setting it back, the 30000 x 30000 header would be
  // refused by that small cap and the default limit would go untested.
  import_.SetPixelCap(kMaxImagePixels);
  EXPECT_EQ(import_.ImportRaster(Path("huge8.bmp")), 0);
  EXPECT_TRUE(import_.WasTooLarge());
}

TEST_F(RasterImportTest, RowsAreHandedOutBottomUpAndReleased) {
  auto picture = testing::Gradient(9, 4, true);
  ASSERT_EQ(ExportRaster(Path("rows.bmp"), picture.bytes.data(), 9, 4, FileFormat::Bmp, 8, kTiffNone), 1);
  ASSERT_EQ(import_.ImportRaster(Path("rows.bmp")), 1);
  int seen = 0;
  import_.ForEachRow([&](int y, const uint8_t* row) {
    // seen rises with each call, so this checks that rows arrive as 0, 1, 2, 3 without gaps.
    EXPECT_EQ(y, seen++);
    // Only the 9 * 3 = 27 pixel bytes are compared, leaving out the padding.
    EXPECT_EQ(std::memcmp(row, picture.bytes.data() + y * picture.stride, 27), 0);
  });
  EXPECT_EQ(seen, 4);
  // Valid rows are 0 to 3; the index equal to the height already yields null.
  EXPECT_EQ(import_.Row(4), nullptr);
  import_.Release();
  EXPECT_FALSE(import_.HasImage());
  EXPECT_EQ(import_.Row(0), nullptr);
}

}  // namespace
}  // namespace lumaro
