// lumaro-cli end to end, in process: new, save, open, probe, info, and the
// exit codes.
#include <gtest/gtest.h>

#include <functional>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include "TempDirectory.h"
#include "cli/CliRunner.h"
#include "document/raster/RasterImage.h"
#include "document/raster/RasterImport.h"

namespace lumaro::testing {
namespace {

struct CliResult {
  int code = 0;
  QString out;
  QString err;
};

class CliTest : public ::testing::Test {
 protected:
  CliResult Run(QStringList arguments) {
    arguments.prepend(temp.Path() + QStringLiteral("scratch"));
    arguments.prepend(QStringLiteral("--scratch"));
    CliResult result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.code = RunCli(arguments, out, err);
    out.flush();
    err.flush();
    return result;
  }
  QString File(const char* name) { return temp.Path() + QString::fromLatin1(name); }

  // A 24-bit bottom-up BMP whose row y (from the bottom) holds the bytes
  // byte(y, i), i < 3 x width.
  static QByteArray Bmp24(int width, int height, const std::function<uint8_t(int, int)>& byte) {
    const int stride = (width * 3 + 3) / 4 * 4;
    QByteArray bytes(54 + height * stride, '\0');
    auto put32 = [&](int at, uint32_t v) {
      for (int i = 0; i < 4; ++i) bytes[at + i] = char(uint8_t(v >> (8 * i)));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, uint32_t(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    bytes[26] = 1;
    bytes[28] = 24;
    put32(34, uint32_t(height * stride));
    for (int y = 0; y < height; ++y)
      for (int i = 0; i < width * 3; ++i) bytes[54 + y * stride + i] = char(byte(y, i));
    return bytes;
  }

  QString WriteFile(const char* name, const QByteArray& bytes) {
    const QString path = File(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  // A 3 x 2 BMP: bottom row blue, green, red; top row black, white, grey.
  QString WriteBmp() {
    static const uint8_t rows[2][9] = {{255, 0, 0, 0, 255, 0, 0, 0, 255}, {0, 0, 0, 255, 255, 255, 10, 20, 30}};
    return WriteFile("in.bmp", Bmp24(3, 2, [](int y, int i) { return rows[y][i]; }));
  }

  TempDirectory temp;
};

TEST_F(CliTest, NewSaveOpenProbeInfo) {
  const QString png = File("white.png");
  CliResult r = Run({"new", "64", "48", "save", png, "open", png, "probe", "63", "47", "info"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
  const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], QStringLiteral("255 255 255"));
  const QJsonObject info = QJsonDocument::fromJson(lines[1].toUtf8()).object();
  EXPECT_EQ(info.value("width").toInt(), 64);
  EXPECT_EQ(info.value("height").toInt(), 48);
  EXPECT_EQ(info.value("resolution").toInt(), 2834);
  EXPECT_EQ(info.value("dirty").toInt(), 0);
  const QJsonArray layers = info.value("layers").toArray();
  ASSERT_EQ(layers.size(), 1);
  EXPECT_EQ(layers[0].toObject().value("type").toString(), QStringLiteral("pixel"));
  EXPECT_EQ(layers[0].toObject().value("opacity").toInt(), 100);
  EXPECT_EQ(info.value("history").toObject().value("rows").toArray().at(0).toString(), QStringLiteral("打开图像文件"));
  EXPECT_EQ(info.value("history").toObject().value("current").toInt(), 1);
}

TEST_F(CliTest, OpenedPicturesReachTheLayerUnchangedInEveryBand) {
  // Taller than several bands of the copy into the layer, odd width: saved
  // again as BMP, every pixel comes back as it was (an opaque layer on white).
  const QByteArray bytes =
      Bmp24(37, 141, [](int y, int i) { return uint8_t(y * 7 + i * 13 + (i * y) % 11); });
  const QString in = WriteFile("bands.bmp", bytes);
  const QString out = File("bands-out.bmp");
  CliResult r = Run({"open", in, "save", out});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  QFile file(out);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray saved = file.readAll();
  ASSERT_EQ(saved.size(), bytes.size());
  EXPECT_TRUE(saved.mid(54) == bytes.mid(54));
}

TEST_F(CliTest, LosslessFormatsKeepEveryPixel) {
  const QString bmp = WriteBmp();
  for (const char* name : {"out.png", "out.bmp", "out.gif", "out.tif"}) {
    const QString path = File(name);
    CliResult r = Run({"open", bmp, "save", path, "--tiff-compression", "lzw", "open", path, "probe", "0", "1", "probe",
                       "2", "1", "probe", "1", "0", "probe", "2", "0"});
    // --tiff-compression belongs to save and is ignored by the other formats.
    ASSERT_EQ(r.code, 0) << name << ": " << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("255 0 0\n0 0 255\n255 255 255\n10 20 30\n")) << name;
  }
  // JPEG at index 12: white and black stay (almost) exact.
  CliResult r = Run({"new", "16", "16", "save", File("w.jpg"), "--jpeg-quality", "12", "open", File("w.jpg"), "probe",
                     "8", "8"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.startsWith(QStringLiteral("25"))) << r.out.toStdString();
}

TEST_F(CliTest, FailuresGiveTheirMessagesAndExitCodes) {
  const struct {
    QStringList args;
    int code;
    const char* message;
  } cases[] = {
      {{"new", "10", "10", "save", File("x.pcx")}, 1, "不能保存,文件没有扩展名!"},
      {{"new", "10", "10", "save", "/nowhere/x.png"}, 1, "/nowhere盘不能保存。请用“另存为”进行保存!"},
      {{"new", "10001", "1"}, 1, "图像不能超过2千万像素,或者长宽边长不能超过10000像素!"},
      {{"open", "/nowhere/missing.png"}, 1, "这个文件不能被打开!"},
      {{"new", "10", "10", "probe", "10", "0"}, 1, "outside"},
      {{"info"}, 1, "no image"},
      {{"save", "x.png", "--jpeg-quality", "13"}, 2, "1 to 12"},
      {{"resize", "1", "2"}, 2, "unknown step"},
  };
  for (const auto& c : cases) {
    CliResult r = Run(c.args);
    EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
  }
  // A failed step ends the run: the save after it does not happen.
  CliResult r = Run({"open", "/nowhere/missing.png", "new", "4", "4", "save", File("late.png")});
  EXPECT_EQ(r.code, 1);
  EXPECT_FALSE(QFile::exists(File("late.png")));
}

TEST_F(CliTest, HostileFilesEndWithTheirMessage) {
  // The fuzz corpus: files that declare far more than they hold, lie about
  // their sizes, or are cut off. Each ends with its message before any large
  // allocation; the cut-off ones open with what they hold.
  const QString cannotOpen = QStringLiteral("这个文件不能被打开!");
  const QString incomplete = QStringLiteral("不能完整打开这个文件!");
  const struct {
    const char* file;
    int code;
    QString message;
  } cases[] = {
      {"fuzz_jpeg/progressive-10000x10000-499-scans.jpg", 1, cannotOpen},    // 9 KB of empty scans
      {"fuzz_jpeg/arithmetic-10000x10000-499-scans.jpg", 1, cannotOpen},     // more scans than its size allows
      {"fuzz_jpeg/baseline-cut-in-scan.jpg", 0, incomplete},
      {"fuzz_jpeg/progressive-cut-between-scans.jpg", 0, incomplete},
      {"fuzz_tiff/lzw-10000x10000-136-bytes.tif", 1, cannotOpen},
      {"fuzz_tiff/sides-2147483649x4294967295.tif", 1, ImageTooLargeMessage()},  // sides of 2^31 and more
      {"fuzz_tiff/sides-4294967295x4294967295-lzw.tif", 1, ImageTooLargeMessage()},
      {"fuzz_bmp/header-only-10000x10000.bmp", 1, cannotOpen},
      {"fuzz_bmp/palette-only-10000x10000.bmp", 1, cannotOpen},
      {"fuzz_bmp/rle-end-of-picture-10000x10000.bmp", 1, cannotOpen},
      {"fuzz_bmp/bm-then-zeros.bmp", 1, cannotOpen},
      {"fuzz_png/ihdr-10000x10000-100-zero-bytes.png", 1, cannotOpen},
      {"fuzz_png/signature-then-zeros.png", 1, cannotOpen},
      {"fuzz_gif/screen-10000x10000-image-1x1.gif", 1, cannotOpen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = QStringLiteral(LUMARO_FUZZ_CORPUS) + QString::fromLatin1(c.file);
    ASSERT_TRUE(QFile::exists(path));
    CliResult r = Run({"open", path, "info"});
    EXPECT_EQ(r.code, c.code) << r.err.toStdString();
    EXPECT_EQ(r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList{QStringLiteral("lumaro-cli: ") + c.message});
  }
}

TEST_F(CliTest, FilesLongerThanAnyPictureAreRefusedUnread) {
  // A small picture at the start of a sparse file longer than any picture
  // within the cap can need: refused from the file's size, never read.
  const QString path = WriteFile("long.bmp", Bmp24(2, 2, [](int, int) { return uint8_t(7); }));
  ASSERT_EQ(Run({"open", path}).code, 0);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(qint64(LargestRasterFile(kMaxImagePixels)) + 1));
  }
  CliResult r = Run({"open", path});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("这个文件不能被打开!"))) << r.err.toStdString();
}

}  // namespace
}  // namespace lumaro::testing
