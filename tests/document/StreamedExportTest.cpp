// Saving a document streams its rows: the flattened rows are made a band at a
// time on a second thread and the writers send their bytes straight to the
// file. The files must be byte for byte those of the whole-buffer path.
#include <gtest/gtest.h>

#include <QFile>
#include <cstring>
#include <vector>

#include "FakeFileSystem.h"
#include "ScriptedPrompt.h"
#include "TempDirectory.h"
#include "workspace/Workspace.h"
#include "document/DocumentNames.h"
#include "document/DocumentRaster.h"
#include "document/FlattenPipeline.h"
#include "document/ImageDocument.h"
#include "document/raster/CodecKit.h"
#include "document/raster/RasterExport.h"
#include "layers/LayerBuffer.h"

namespace lumaro::testing {
namespace {

// Writes a pattern into every pixel of a 32-bit layer; alpha cycles below 100
// when translucent is set.
void Paint(const Layer& layer, int seed, bool translucent) {
  for (int row = 0; row < layer.height; ++row) {
    StoreView view = layer.MapRow(row);
    ASSERT_TRUE(view);
    for (int x = 0; x < layer.width; ++x) {
      uint8_t* p = view.data() + 4 * x;
      p[0] = uint8_t(x * 7 + row * 3 + seed);
      p[1] = uint8_t(x * x + row + seed * 5);
      p[2] = uint8_t((x ^ row) * 11 + seed);
      p[3] = translucent ? uint8_t((x + row) % 101) : 100;
    }
  }
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class StreamedExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs.directories.insert(QStringLiteral("/scratch/"));
    ASSERT_EQ(workspace.Store().Open(QStringLiteral("/scratch/")), 1);
    // 150 rows: two full bands of 64 and a short one.
    ASSERT_EQ(document.CreateImage(1, {kWidth, kHeight, 2834}), 1);
    LayerManager& layers = document.Layers();
    Paint(*layers.Layers().front(), 1, false);
    LayerPtr upper = layers.AppendLayer(60, 90, LayerType::Pixel);
    ASSERT_TRUE(upper);
    upper->x = 20;
    upper->y = 30;
    upper->SetOpacity(60);
    Paint(*upper, 9, true);
  }

  // The whole canvas as FlattenToBuffer gives it.
  std::vector<uint8_t> Flattened(int topDown) {
    std::vector<uint8_t> buffer(layer_buffer::Stride(kWidth, 24) * kHeight);
    EXPECT_EQ(document.Layers().FlattenToBuffer(buffer.data(), buffer.size(), 24, topDown), 1);
    return buffer;
  }

  static constexpr int kWidth = 97;
  static constexpr int kHeight = 150;
  FakeFileSystem fs;
  ScriptedPrompt prompt;
  Workspace workspace{fs};
  ImageDocument document{workspace};
  TempDirectory temp;
};

TEST_F(StreamedExportTest, FilesMatchTheWholeBufferPath) {
  struct Case {
    FileFormat format;
    int qualityIndex;
    int compression;
    const char* name;
  };
  const Case cases[] = {
      {FileFormat::Bmp, 0, 1, "a.bmp"},          {FileFormat::Gif, 0, 1, "a.gif"},
      {FileFormat::Png, 0, 1, "a.png"},          {FileFormat::Jpeg, 8, 1, "a8.jpg"},
      {FileFormat::Jpeg, 12, 1, "a12.jpg"},      {FileFormat::Tiff, 9, kTiffNone, "n.tif"},
      {FileFormat::Tiff, 9, kTiffLzw, "l.tif"},  {FileFormat::Tiff, 9, kTiffZip, "z.tif"},
      {FileFormat::Tiff, 9, kTiffJpeg, "j.tif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString streamed = temp.Path() + QStringLiteral("s-") + QLatin1String(c.name);
    const QString whole = temp.Path() + QStringLiteral("w-") + QLatin1String(c.name);
    ASSERT_EQ(ExportDocument(document.Layers(), streamed, kWidth, kHeight, c.format, c.qualityIndex, c.compression),
              1);
    const std::vector<uint8_t> buffer = Flattened(ExportRowsBottomUp(c.format, c.qualityIndex) ? 0 : 1);
    ASSERT_EQ(ExportRaster(whole, buffer.data(), kWidth, kHeight, c.format, c.qualityIndex, c.compression), 1);
    const QByteArray expected = Bytes(whole);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_TRUE(Bytes(streamed) == expected);
  }
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(StreamedExportTest, PipelineRowsInAnyOrderAreTheFlattenedRows) {
  const std::vector<uint8_t> buffer = Flattened(1);
  const uint64_t stride = layer_buffer::Stride(kWidth, 24);
  for (const bool bottomUp : {false, true}) {
    SCOPED_TRACE(bottomUp ? "bottom up" : "top down");
    FlattenPipeline pipeline(document.Layers(), kWidth, kHeight, 16, bottomUp);
    ASSERT_TRUE(pipeline.Ready());
    // In the pipeline's order, then a restart (a writer that tries again), a
    // jump into the middle and the rows outside the canvas.
    std::vector<int> order;
    for (int i = 0; i < kHeight; ++i) order.push_back(bottomUp ? kHeight - 1 - i : i);
    for (int i = 0; i < 40; ++i) order.push_back(order[size_t(i)]);
    for (int i = 77; i < kHeight; ++i) order.push_back(order[size_t(i)]);
    for (int y : order) {
      const uint8_t* row = pipeline.Row(y);
      ASSERT_NE(row, nullptr) << y;
      ASSERT_EQ(std::memcmp(row, buffer.data() + stride * uint64_t(y), size_t(kWidth) * 3), 0) << y;
    }
    EXPECT_EQ(pipeline.Row(-1), nullptr);
    EXPECT_EQ(pipeline.Row(kHeight), nullptr);
  }
}

TEST_F(StreamedExportTest, FailedStreamedSaveKeepsTheOldFile) {
  const QString target = temp.Path() + QStringLiteral("keep.png");
  {
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
  }
  // A writer that fails half way (no rows past the middle) leaves the target.
  ImageRows rows;
  rows.width = kWidth;
  rows.height = kHeight;
  rows.stride = int64_t(layer_buffer::Stride(kWidth, 24));
  rows.topDown = true;
  std::vector<uint8_t> row(size_t(rows.stride), 128);
  int asked = 0;
  rows.source = [&](int y) -> const uint8_t* {
    ++asked;
    return y < kHeight / 2 ? row.data() : nullptr;
  };
  EXPECT_FALSE(SaveImageFile(target, rows, FileFormat::Tiff, EncodeOptions{}));
  EXPECT_GT(asked, 0);
  EXPECT_EQ(Bytes(target), QByteArray("old"));
}

}  // namespace
}  // namespace lumaro::testing
