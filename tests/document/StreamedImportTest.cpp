// Opening a JPEG or PNG file puts its rows straight from the decoder into
// the base layer, a band at a time (two JPEG decompressors at once for a
// large picture). The layer must hold exactly the rows the whole-picture
// decoder makes (a single decompressor), for whole and cut-off files; a file
// that turns out damaged on the way does not open.
#include <gtest/gtest.h>

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "FakeFileSystem.h"
#include "RasterTestImages.h"
#include "ScriptedPrompt.h"
#include "TempDirectory.h"
#include "workspace/Workspace.h"
#include "document/ImageDocument.h"
#include "document/raster/ByteSource.h"
#include "document/raster/CodecParts.h"
#include "document/raster/PixelRows.h"
#include "document/raster/RasterImport.h"

namespace lumaro::testing {
namespace {

class StreamedImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs.directories.insert(QStringLiteral("/scratch/"));
    ASSERT_EQ(workspace.Store().Open(QStringLiteral("/scratch/")), 1);
  }

  FakeFileSystem fs;
  ScriptedPrompt prompt;
  Workspace workspace{fs};
  TempDirectory temp;
};

// The busy picture as PNG, plain or interlaced, written with the library.
std::vector<uint8_t> EncodeBusyPng(int w, int h, bool interlaced) {
  const TestPicture picture = Busy(w, h);
  std::vector<uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &bytes,
      [](png_structp p, png_bytep data, png_size_t length) {
        auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        out->insert(out->end(), data, data + length);
      },
      nullptr);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);
  std::vector<png_bytep> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) rows[size_t(y)] = const_cast<png_bytep>(picture.bytes.data() + picture.stride * y);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

TEST_F(StreamedImportTest, LayerHoldsTheRowsOfTheWholePictureDecoder) {
  struct Case {
    const char* name;
    int width;
    int height;
    int keepPercent;  // of the file's bytes
    bool opens;
  } cases[] = {
      {"small.jpg", 37, 29, 100, true},
      {"large.jpg", 1203, 901, 100, true},  // above a megapixel: two decompressors
      {"cut.jpg", 1203, 901, 55, true},     // cut off in the helper's part: opens incomplete
      {"plain.png", 403, 301, 100, true},
      {"interlaced.png", 403, 301, 100, true},  // decoded whole
      {"cut.png", 403, 301, 70, false},         // damaged on the way: refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompt.texts.clear();
    const QString name = QLatin1String(c.name);
    const bool isPng = name.endsWith(QLatin1String(".png"));
    std::vector<uint8_t> bytes = isPng ? EncodeBusyPng(c.width, c.height, name.startsWith(QLatin1String("interlaced")))
                                       : EncodeBusy(c.width, c.height, false);
    bytes.resize(bytes.size() * size_t(c.keepPercent) / 100);
    const QString path = temp.Path() + name;
    ASSERT_TRUE(WriteBytes(path, bytes));

    ImageDocument document(workspace);
    if (!c.opens) {
      EXPECT_EQ(document.OpenImage(path, 1), 0);
      EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("这个文件不能被打开!")});
      EXPECT_EQ(document.HasImage(), 0);
      EXPECT_EQ(document.Layers().GetLayerCount(), 0);
      continue;
    }
    RasterImage expected;
    const MemorySource source(bytes.data(), bytes.size());
    ASSERT_EQ(isPng ? codec::DecodePng(source, expected, kMaxImagePixels)
                    : codec::DecodeJpeg(source, expected, kMaxImagePixels, 0),
              DecodeResult::Ok);
    ASSERT_EQ(document.OpenImage(path, 1), 1);
    const QStringList messages = expected.incomplete ? QStringList{IncompleteFileMessage()} : QStringList{};
    EXPECT_EQ(prompt.texts, messages);
    EXPECT_EQ(c.keepPercent < 100, expected.incomplete);
    const Layer& base = *document.Layers().Layers().front();
    ASSERT_EQ(base.width, c.width);
    ASSERT_EQ(base.height, c.height);
    std::vector<uint8_t> row(size_t(c.width) * 4);
    int wrongRows = 0;
    for (int r = 0; r < c.height; ++r) {
      BgrToOpaqueBgra(expected.Row(r), row.data(), c.width);
      StoreView view = base.MapRow(r);
      ASSERT_TRUE(view);
      if (std::memcmp(view.data(), row.data(), row.size()) != 0) ++wrongRows;
    }
    EXPECT_EQ(wrongRows, 0);
    document.CloseImage();
  }
}

TEST_F(StreamedImportTest, RowsWaitUntilAskedForAndGoOnce) {
  // Bands arrive bottom row first and never overlap.
  struct Collect : LayerRowSink {
    std::vector<int> rowsSeen = std::vector<int>(48, 0);
    bool Put(int first, int count, const uint8_t*) override {
      for (int r = first; r < first + count; ++r) ++rowsSeen[size_t(r)];
      return true;
    }
  };
  // A sink that refuses stops the reader.
  struct Refuse : LayerRowSink {
    bool Put(int, int, const uint8_t*) override { return false; }
  } refuse;
  const std::pair<const char*, std::vector<uint8_t>> files[] = {
      {"wait.jpg", EncodeBusy(64, 48, false)},
      {"wait.png", EncodeBusyPng(64, 48, false)},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const QString path = temp.Path() + QLatin1String(name);
    ASSERT_TRUE(WriteBytes(path, bytes));
    Collect sink;
    RasterImport import;
    ASSERT_EQ(import.OpenRaster(path), 1);
    EXPECT_TRUE(import.RowsPending());
    EXPECT_FALSE(import.HasImage());
    EXPECT_EQ(import.Width(), 64);
    EXPECT_EQ(import.Height(), 48);
    ASSERT_EQ(import.StreamRows(sink), 1);
    EXPECT_EQ(sink.rowsSeen, std::vector<int>(48, 1));
    EXPECT_FALSE(import.RowsPending());
    EXPECT_EQ(import.StreamRows(sink), 0);

    ASSERT_EQ(import.OpenRaster(path), 1);
    EXPECT_EQ(import.StreamRows(refuse), 0);
  }
  EXPECT_TRUE(prompt.texts.isEmpty());
}

}  // namespace
}  // namespace lumaro::testing
