// Opening a JPEG file puts its rows straight from the decoder into the base
// layer, a band at a time (two decompressors at once for a large picture).
// The layer must hold exactly the rows a single decompressor makes of the
// whole picture, for whole and cut-off files.
#include <gtest/gtest.h>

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

TEST_F(StreamedImportTest, LayerHoldsTheRowsOfOneDecompressor) {
  struct Case {
    const char* name;
    int width;
    int height;
    int keepPercent;  // of the file's bytes
  } cases[] = {
      {"small.jpg", 37, 29, 100},
      {"large.jpg", 1203, 901, 100},  // above a megapixel: two decompressors
      {"cut.jpg", 1203, 901, 55},     // cut off in the helper's part
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompt.texts.clear();
    std::vector<uint8_t> bytes = EncodeBusy(c.width, c.height, false);
    bytes.resize(bytes.size() * size_t(c.keepPercent) / 100);
    const QString path = temp.Path() + QLatin1String(c.name);
    ASSERT_TRUE(WriteBytes(path, bytes));
    RasterImage expected;
    ASSERT_EQ(codec::DecodeJpeg(MemorySource(bytes.data(), bytes.size()), expected, kMaxImagePixels, 0),
              DecodeResult::Ok);

    ImageDocument document(workspace);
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
  const std::vector<uint8_t> bytes = EncodeBusy(64, 48, false);
  const QString path = temp.Path() + QStringLiteral("wait.jpg");
  ASSERT_TRUE(WriteBytes(path, bytes));
  // Bands arrive bottom row first and never overlap.
  struct Collect : LayerRowSink {
    std::vector<int> rowsSeen = std::vector<int>(48, 0);
    bool Put(int first, int count, const uint8_t*) override {
      for (int r = first; r < first + count; ++r) ++rowsSeen[size_t(r)];
      return true;
    }
  } sink;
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

  // A sink that refuses stops the reader.
  struct Refuse : LayerRowSink {
    bool Put(int, int, const uint8_t*) override { return false; }
  } refuse;
  ASSERT_EQ(import.OpenRaster(path), 1);
  EXPECT_EQ(import.StreamRows(refuse), 0);
  EXPECT_TRUE(prompt.texts.isEmpty());
}

}  // namespace
}  // namespace lumaro::testing
