// lumaro-cli end to end, in process: new, save, open, probe, info, and the
// exit codes.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "CliFixture.h"
#include "FakeFileSystem.h"
#include "document/raster/RasterImage.h"
#include "document/raster/RasterImport.h"

namespace lumaro::testing {
namespace {

class CliTest : public CliFixture {};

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

// A scratch folder that fills up: the folder by name and what to do, no
// settings dialog, no internal error, the step after it not run, and
// nothing left in the folder.
TEST_F(CliTest, FullScratchFolderIsNamed) {
  const QString folder = Scratch() + QLatin1Char('/');
  const QString full = QStringLiteral("lumaro-cli: 暂存盘文件夹已满: %1 (需要清理磁盘空间，或用 --scratch 选择另一个文件夹)\n").arg(folder);
  const QString low = QStringLiteral("lumaro-cli: 暂存盘文件夹的剩余空间较少: %1\n").arg(folder);
  const struct {
    uint64_t freeBytes;
    QString err;
  } cases[] = {
      {uint64_t{1} << 30, full},
      {105 << 20, low + full},  // warned once, though every allocation checks
  };
  for (const auto& c : cases) {
    FakeFileSystem fs;
    fs.freeBytes = c.freeBytes;
    fs.quota = 3145768 + (50 << 20);  // the disk fills up as the file grows past 50 MiB of blocks
    const CliResult r =
        Run({"new", "2500", "2000", "layer-duplicate", "layer-duplicate", "info"}, fs);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(fs.files.isEmpty());
  }
}

TEST_F(CliTest, ColoursEyedropperAndMeasure) {
  // The colours, and what the eyedropper picks at the edge of the 3 x 2
  // picture: the pixel, or the average with the view's grey (177) around it.
  CliResult r = Run({"open", WriteBmp(), "fg", "#102030", "bg", "#A0B0C0", "swap-colors", "info", "default-colors",
                     "pick", "0", "1", "pick", "2", "0", "--sample", "3x3", "pick", "0", "0", "--sample", "5x5",
                     "info"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 5);
  const QJsonObject swapped = QJsonDocument::fromJson(lines[0].toUtf8()).object()["colors"].toObject();
  EXPECT_EQ(swapped["foreground"].toString(), "#A0B0C0");
  EXPECT_EQ(swapped["background"].toString(), "#102030");
  EXPECT_EQ(lines[1], "#0000FF");  // bottom left: blue
  // Top right (grey 30, 20, 10 as R, G, B) with white, green, red and five grey.
  EXPECT_EQ(lines[2], QString::asprintf("#%02X%02X%02X", (30 + 255 + 0 + 255 + 5 * 177) / 9,
                                        (20 + 255 + 255 + 0 + 5 * 177) / 9, (10 + 255 + 0 + 0 + 5 * 177) / 9));
  // 5 x 5 at the top-left corner: the six pixels of the picture and 19 grey.
  const int red5 = (0 + 255 + 30 + 0 + 0 + 255 + 19 * 177) / 25;
  const int green5 = (0 + 255 + 20 + 0 + 255 + 0 + 19 * 177) / 25;
  const int blue5 = (0 + 255 + 10 + 255 + 0 + 0 + 19 * 177) / 25;
  EXPECT_EQ(lines[3], QString::asprintf("#%02X%02X%02X", red5, green5, blue5));
  const QJsonObject last = QJsonDocument::fromJson(lines[4].toUtf8()).object()["colors"].toObject();
  EXPECT_EQ(last["foreground"].toString(), lines[3]);
  EXPECT_EQ(last["background"].toString(), "#FFFFFF");

  // The measure readouts in the three units, at 72 pixels per inch (2835 per metre).
  const struct {
    QStringList args;
    const char* json;
  } lines2[] = {
      {{"10,10", "10,110", "--unit", "px"}, R"({"A":"-90.00","D":"100","H":"100","W":"0","X":"10","Y":"10"})"},
      {{"0,0", "100,0", "--unit", "cm"}, R"({"A":"0.00","D":"3.53","H":"0.00","W":"3.53","X":"0.00","Y":"0.00"})"},
      {{"0,0", "100,0", "--unit", "in"}, R"({"A":"0.00","D":"1.39","H":"0.00","W":"1.39","X":"0.00","Y":"0.00"})"},
      {{"20,20", "60,-10", "--unit", "px"}, R"({"A":"36.87","D":"50","H":"-30","W":"40","X":"20","Y":"20"})"},
      {{"50,50", "10,90", "--unit", "px"}, R"({"A":"-135.00","D":"57","H":"40","W":"-40","X":"50","Y":"50"})"},
      // A start outside the picture shows no X and Y.
      {{"-5,3", "20,3", "--unit", "px"}, R"({"A":"0.00","D":"25","H":"0","W":"25","X":"","Y":""})"},
  };
  for (const auto& c : lines2) {
    QStringList args{"new", "200", "200", "72", "measure"};
    args << c.args;
    CliResult m = Run(args);
    EXPECT_EQ(m.code, 0) << m.err.toStdString();
    EXPECT_EQ(m.out.trimmed().toStdString(), c.json) << c.args.join(' ').toStdString();
  }

  for (const QStringList& bad : {QStringList{"new", "5", "5", "fg", "123456"}, QStringList{"pick", "1"},
                                 QStringList{"new", "5", "5", "pick", "1", "1", "--sample", "7x7"},
                                 QStringList{"new", "5", "5", "measure", "1,1", "2"},
                                 QStringList{"new", "5", "5", "measure", "1,1", "2,2", "--unit", "mm"}})
    EXPECT_EQ(Run(bad).code, 2) << bad.join(' ').toStdString();
}

TEST_F(CliTest, LayerStepsAndTheHistory) {
  const auto layers = [](const QString& line) { return QJsonDocument::fromJson(line.toUtf8()).object()["layers"].toArray(); };
  const auto history = [](const QString& line) {
    return QJsonDocument::fromJson(line.toUtf8()).object()["history"].toObject();
  };
  // Three moves of one layer are one history row; undo, redo and jumps walk the rows.
  CliResult r = Run({"new", "40", "30", "layer-duplicate", "layer-duplicate", "layer-new", "layer-down", "layer-down",
                     "layer-down", "info", "layer-select", "2", "layer-opacity", "40", "info", "undo", "info", "redo",
                     "history", "0", "info", "history", "2", "info"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QStringList out = r.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(out.size(), 5);
  const QJsonArray moved = history(out[0])["rows"].toArray();
  EXPECT_EQ(moved.size(), 5);  // new image, two duplicates, new layer, one row for three moves
  EXPECT_EQ(moved.last().toString(), QStringLiteral("下移图层"));
  EXPECT_EQ(layers(out[0])[0].toObject()["type"].toString(), "empty");
  EXPECT_EQ(layers(out[1])[1].toObject()["opacity"].toInt(), 40);
  EXPECT_EQ(history(out[1])["rows"].toArray().last().toString(), QStringLiteral("设置图层不透明度"));
  EXPECT_EQ(layers(out[2])[1].toObject()["opacity"].toInt(), 100);
  EXPECT_EQ(history(out[2])["current"].toInt(), 5);
  EXPECT_EQ(layers(out[3]).size(), 1);
  EXPECT_EQ(history(out[3])["current"].toInt(), 0);
  EXPECT_EQ(layers(out[4]).size(), 2);

  // Align and distribute through the steps; refusals give the editor's message or "not available now".
  r = Run({"new", "100", "100", "layer-duplicate", "layer-offset", "7", "3", "layer-duplicate", "layer-offset", "20",
           "9", "layer-link", "1", "layer-link", "2", "distribute", "left", "align", "top", "info"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QJsonArray spread = layers(r.out.trimmed());
  EXPECT_EQ(spread[0].toObject()["x"].toInt(), 0);
  EXPECT_EQ(spread[1].toObject()["x"].toInt(), 13);
  EXPECT_EQ(spread[2].toObject()["x"].toInt(), 26);  // lefts 0, 7, 27: step 27 / 2 = 13
  for (const QJsonValue& layer : spread) EXPECT_EQ(layer.toObject()["y"].toInt(), 12);

  const struct {
    QStringList args;
    const char* message;
  } refusals[] = {
      {{"new", "9", "9", "layer-delete"}, "layer-delete: not available now"},
      {{"new", "9", "9", "layer-up"}, "layer-up: not available now"},
      {{"new", "9", "9", "merge-visible"}, "merge-visible: not available now"},
      {{"new", "9", "9", "trim-layer"}, "当前图层没有透明边界"},
      {{"new", "9", "9", "undo"}, "undo: not available now"},
      {{"new", "9", "9", "history", "3"}, "history: not available now"},
  };
  for (const auto& c : refusals) {
    CliResult refused = Run(c.args);
    EXPECT_EQ(refused.code, 1) << c.args.join(' ').toStdString();
    EXPECT_TRUE(refused.err.contains(QString::fromUtf8(c.message))) << refused.err.toStdString();
  }
  EXPECT_EQ(Run({"new", "9", "9", "align", "middle"}).code, 2);
  EXPECT_EQ(Run({"new", "9", "9", "layer-offset", "1"}).code, 2);
}

TEST_F(CliTest, SelectionToolGestures) {
  // Each gesture is one history row named after its tool.
  CliResult r = Run({"new", "40", "30", "select-rect", "2", "2", "10", "8", "select-ellipse", "20", "5", "10", "10",
                     "--mode", "add", "select-lasso", "0,0", "39,0", "39,3", "0,3", "--mode", "subtract",
                     "select-polygon", "0,20", "39,20", "39,29", "0,29", "--mode", "add", "select-rect", "30", "0",
                     "1", "1", "--mode", "intersect", "wand", "1", "1", "--tolerance", "0", "--contiguous", "info",
                     "select-rect", "5", "5", "3", "4", "select-rect", "-5", "-5", "2", "1", "info"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QStringList out = r.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(out.size(), 2);
  const auto rows = [](const QString& line) {
    QStringList names;
    for (const QJsonValue& row : QJsonDocument::fromJson(line.toUtf8()).object()["history"].toObject()["rows"].toArray())
      names << row.toString();
    return names;
  };
  // The click in the mode intersect changes nothing.
  EXPECT_EQ(rows(out[0]), (QStringList{"新建图像", "矩形选区", "椭圆形选区", "自由选区", "多边形选区", "魔棒选区"}));
  // In the mode new a drag from a selected pixel moves the selection; a drag
  // under 4 pixels elsewhere is a click, and the selection goes.
  EXPECT_EQ(rows(out[1]).mid(6), (QStringList{"移动选区", "取消选区"}));
  // The arrow keys' nudge: one row, the mask moved.
  const CliResult nudged = Run({"new", "40", "30", "select-rect", "5", "5", "10", "10", "nudge-selection", "3", "-2",
                                "info", "probe", "8", "3", "--mask"});
  ASSERT_EQ(nudged.code, 0) << nudged.err.toStdString();
  const QStringList nudgedOut = nudged.out.split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(rows(nudgedOut[0]).last(), QStringLiteral("移动选区"));
  EXPECT_EQ(nudgedOut[1], QStringLiteral("100"));

  const struct {
    QStringList args;
    const char* message;
  } refusals[] = {
      {{"new", "20", "20", "layer-new", "wand", "5", "5"}, "不能使用魔术棒工具! 目标必须是像素图层!"},
      {{"select-rect", "0", "0", "5", "5"}, "no image"},
      {{"new", "20", "20", "nudge-selection", "1", "1"}, "nudge-selection: not available now"},
  };
  for (const auto& c : refusals) {
    CliResult refused = Run(c.args);
    EXPECT_EQ(refused.code, 1) << c.args.join(' ').toStdString();
    EXPECT_TRUE(refused.err.contains(QString::fromUtf8(c.message))) << refused.err.toStdString();
  }
  for (const QStringList& bad :
       {QStringList{"new", "5", "5", "wand", "1", "1", "--tolerance", "256"}, QStringList{"select-rect", "1", "1", "5"},
        QStringList{"new", "5", "5", "select-ellipse", "0", "0", "3", "3", "--mode", "xor"},
        QStringList{"new", "5", "5", "select-lasso", "1,1", "2"}, QStringList{"select-polygon", "1,1", "2,2"}})
    EXPECT_EQ(Run(bad).code, 2) << bad.join(' ').toStdString();
}

TEST_F(CliTest, AdjustmentSteps) {
  // The grey pixel (B, G, R) = (10, 20, 30) at 2, 0 of the BMP.
  const QString bmp = WriteBmp();
  CliResult r = Run({"open", bmp, "desaturate", "probe", "2", "0", "invert", "probe", "2", "0", "levels", "0", "127",
                     "255", "0", "255", "levels", "0", "127", "255", "255", "0", "probe", "2", "0",
                     "brightness-contrast", "0", "100", "probe", "2", "0", "color-balance", "0", "0", "0", "saturation",
                     "0", "color-balance", "100", "0", "0", "--preserve-luminosity", "saturation", "-100",
                     "shadows-highlights", "0", "0", "30", "info"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QStringList out = r.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(out.size(), 5);
  EXPECT_EQ(out[0], QStringLiteral("20 20 20"));
  EXPECT_EQ(out[1], QStringLiteral("235 235 235"));
  EXPECT_EQ(out[2], QStringLiteral("19 19 19"));  // output 255 .. 0: 127.5 - 127.5 x 108 / 128
  EXPECT_EQ(out[3], QStringLiteral("0 0 0"));     // contrast 100: below 100 is 0
  // Levels at their initial values, colour balance and saturation at the
  // centre record nothing, as their OK does.
  QStringList rows;
  for (const QJsonValue& row : QJsonDocument::fromJson(out[4].toUtf8()).object()["history"].toObject()["rows"].toArray())
    rows << row.toString();
  EXPECT_EQ(rows, (QStringList{"打开图像文件", "去色", "反色", "色阶", "亮度对比度", "色彩平衡", "饱和度", "暗部高光"}));

  // Inside the selection only.
  r = Run({"new", "20", "20", "select-rect", "0", "0", "10", "20", "invert", "probe", "5", "5", "probe", "15", "5"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out.split('\n', Qt::SkipEmptyParts), (QStringList{"0 0 0", "255 255 255"}));

  // Not on an empty layer; arguments out of the dialogs' ranges are a bad command line.
  for (const char* verb : {"invert", "desaturate"}) {
    r = Run({"new", "9", "9", "layer-new", verb});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("%1: not available now").arg(verb))) << r.err.toStdString();
  }
  for (const QStringList& bad :
       {QStringList{"new", "5", "5", "levels", "10", "5", "240", "0", "255"},
        QStringList{"new", "5", "5", "levels", "0", "127", "256", "0", "255"},
        QStringList{"new", "5", "5", "brightness-contrast", "0", "101"}, QStringList{"new", "5", "5", "saturation", "-101"},
        QStringList{"new", "5", "5", "color-balance", "0", "0"},
        QStringList{"new", "5", "5", "shadows-highlights", "50", "0", "0"}})
    EXPECT_EQ(Run(bad).code, 2) << bad.join(' ').toStdString();
}

TEST_F(CliTest, FilterSteps) {
  // Each filter records its state; blur above 10 spreads a layer inside the picture.
  const QStringList painted = {"new", "40", "30", "layer-new", "select-rect", "10", "10", "8", "6",
                               "stroke-selection", "2", "deselect"};
  CliResult r = Run(painted + QStringList{"info"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QJsonArray before = QJsonDocument::fromJson(r.out.toUtf8()).object()["layers"].toArray()[1].toObject()["bounds"].toArray();
  r = Run(painted + QStringList{"blur", "13", "sharpen-once", "sharpen", "50", "2", "mosaic", "4", "add-noise", "20",
                                "--seed", "7", "--mono", "reduce-noise", "fine", "reduce-noise", "grey", "info"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QJsonObject info = QJsonDocument::fromJson(r.out.toUtf8()).object();
  const QJsonArray after = info["layers"].toArray()[1].toObject()["bounds"].toArray();
  ASSERT_EQ(before.size(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i].toInt(), before[i].toInt() + (i < 2 ? -3 : 3)) << i;
  QStringList rows;
  for (const QJsonValue& row : info["history"].toObject()["rows"].toArray()) rows << row.toString();
  EXPECT_EQ(rows.mid(rows.indexOf(QStringLiteral("模糊"))),
            (QStringList{"模糊", "锐化清晰", "锐化清晰", "马塞克滤镜", "添加杂色", "减少细杂点", "减少灰色杂点"}));
  // The same seed gives the same noise.
  const QStringList noisy = {"new", "12", "12", "add-noise", "60", "--seed", "11", "probe", "3", "4", "probe", "9", "2"};
  EXPECT_EQ(Run(noisy).out, Run(noisy).out);
  for (const QStringList& bad :
       {QStringList{"new", "5", "5", "blur", "0"}, QStringList{"new", "5", "5", "blur", "111"},
        QStringList{"new", "5", "5", "mosaic", "1"}, QStringList{"new", "5", "5", "sharpen", "0", "3"},
        QStringList{"new", "5", "5", "add-noise", "10", "--seed", "x"},
        QStringList{"new", "5", "5", "reduce-noise", "huge"}})
    EXPECT_EQ(Run(bad).code, 2) << bad.join(' ').toStdString();
  r = Run({"new", "9", "9", "layer-new", "reduce-noise", "fine"});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("reduce-noise: not available now"))) << r.err.toStdString();
}

TEST_F(CliTest, PaintStrokes) {
  // Each stroke is one history row named after its tool and mode; the brush
  // paints in the foreground colour and grows an empty layer.
  CliResult r = Run({"new", "40", "30", "fg", "#000000", "brush", "5,5", "30,5", "--size", "5", "--hardness", "100",
                     "probe", "15", "5", "eraser", "15,20", "--size", "6", "--hardness", "100", "dodge", "20,20",
                     "--range", "shadows", "burn", "20,25", "sponge", "5,25", "--mode", "remove", "blur-tool",
                     "10,10", "sharpen-tool", "10,12", "--opacity", "40", "layer-new", "brush", "2,2", "8,8", "info"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], QStringLiteral("0 0 0"));
  const QJsonObject info = QJsonDocument::fromJson(lines[1].toUtf8()).object();
  QStringList rows;
  for (const QJsonValue& row : info["history"].toObject()["rows"].toArray()) rows << row.toString();
  EXPECT_EQ(rows, (QStringList{"新建图像", "画笔工具", "像皮擦工具", "减淡工具", "加深工具", "减色工具", "模糊工具", "锐化工具",
                               "新建图层", "画笔工具"}));
  EXPECT_EQ(info["layers"].toArray().at(1).toObject()["type"].toString(), QStringLiteral("pixel"));

  CliResult refused = Run({"new", "20", "20", "layer-new", "eraser", "5,5"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_TRUE(refused.err.contains(QStringLiteral("当前图层必须栅格化后才能使用画笔类工具!"))) << refused.err.toStdString();
  for (const QStringList& bad :
       {QStringList{"new", "5", "5", "brush", "1,1", "--size", "0"}, QStringList{"new", "5", "5", "brush", "1,1", "--size", "501"},
        QStringList{"new", "5", "5", "eraser", "1,1", "--hardness", "101"},
        QStringList{"new", "5", "5", "dodge", "1,1", "--range", "bright"},
        QStringList{"new", "5", "5", "sponge", "1,1", "--mode", "more"}, QStringList{"new", "5", "5", "brush", "1"}})
    EXPECT_EQ(Run(bad).code, 2) << bad.join(' ').toStdString();
}

TEST_F(CliTest, CloneHealAndPatch) {
  // A red dot cloned twice (the second stroke keeps the first one's source),
  // a healing stroke on white, and a patch that heals the dot away. The
  // run leaves nothing on standard error.
  CliResult r = Run({"new", "40", "30", "fg", "#FF0000", "brush", "5,5", "--size", "3", "--hardness", "100", "clone",
                     "--source", "5,5", "20,20", "--size", "3", "--hardness", "100", "probe", "20", "20", "clone", "30,20",
                     "--size", "3", "--hardness", "100", "--aligned", "--all-layers", "probe", "30", "20", "heal",
                     "--source", "35,5", "10,25", "--size", "5", "probe", "10", "25", "select-patch", "2,2", "9,2", "9,9", "2,9",
                     "patch", "20", "0", "--mode", "source", "probe", "5", "5", "info"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
  const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines.mid(0, 4), (QStringList{"0 0 255", "0 0 255", "255 255 255", "255 255 255"}));
  QStringList rows;
  for (const QJsonValue& row : QJsonDocument::fromJson(lines[4].toUtf8()).object()["history"].toObject()["rows"].toArray())
    rows << row.toString();
  EXPECT_EQ(rows, (QStringList{"新建图像", "画笔工具", "仿制图章工具", "仿制图章工具", "修复画笔工具", "修补工具选区", "修补工具"}));

  CliResult refused = Run({"new", "20", "20", "clone", "5,5"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_TRUE(refused.err.contains(QStringLiteral("没有选择源点."))) << refused.err.toStdString();
  EXPECT_EQ(Run({"new", "20", "20", "patch", "3", "3"}).code, 1);  // no selection to drag
  for (const QStringList& bad : {QStringList{"new", "5", "5", "clone", "1,1", "--source", "x"},
                                 QStringList{"new", "5", "5", "patch", "1"},
                                 QStringList{"new", "5", "5", "patch", "1", "1", "--mode", "both"}})
    EXPECT_EQ(Run(bad).code, 2) << bad.join(' ').toStdString();
}

TEST_F(CliTest, CurvesPlacesPointsAsTheEditorDoes) {
  // White through a curve whose end is lowered to output 128: the editor's
  // row 90 reads back as 129. Then the first point raised to the top: all white.
  CliResult r = Run({"new", "5", "5", "curves", "255,128", "probe", "0", "0", "curves", "0,255", "probe", "0", "0",
                     "layer-new", "curves", "128,64"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out.split('\n', Qt::SkipEmptyParts), (QStringList{"129 129 129", "255 255 255"}));
  EXPECT_TRUE(r.err.contains(QStringLiteral("curves: not available now"))) << r.err.toStdString();

  // An inner point bends the curve through it; the layer changes as one state.
  r = Run({"new", "5", "5", "curves", "64,32", "255,64", "info"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("\"曲线\""))) << r.out.toStdString();

  for (const QStringList& bad : {QStringList{"new", "5", "5", "curves"}, QStringList{"new", "5", "5", "curves", "256,0"},
                                 QStringList{"new", "5", "5", "curves", "10,-1"}, QStringList{"new", "5", "5", "curves", "5"}})
    EXPECT_EQ(Run(bad).code, 2) << bad.join(' ').toStdString();
}

TEST_F(CliTest, TheStartRowShowsThePictureAsOpenedWhateverWasPaintedInPlace) {
  // Every tool that paints in place, then the start row: the picture as
  // opened. A step taken from there starts from it, and the history holds
  // only that step.
  const QString in = WriteFile("start.bmp", Bmp24(40, 30, [](int y, int i) { return uint8_t(y * 37 + i * 11); }));
  const QString opened = File("opened.bmp");
  const QString inverted = File("inverted.bmp");
  ASSERT_EQ(Run({"open", in, "save", opened, "invert", "save", inverted}).code, 0);
  const QList<QStringList> tools{
      {"brush", "5,5", "30,20", "--size", "9"},
      {"eraser", "5,5", "30,20", "--size", "9"},
      {"dodge", "5,5", "30,20", "--size", "9"},
      {"burn", "5,5", "30,20", "--size", "9"},
      {"sponge", "5,5", "30,20", "--size", "9"},
      {"blur-tool", "5,5", "30,20", "--size", "9"},
      {"sharpen-tool", "5,5", "30,20", "--size", "9"},
      {"clone", "--source", "8,8", "20,15", "30,20", "--size", "9"},
      {"heal", "--source", "8,8", "20,15", "30,20", "--size", "9"},
      {"select-patch", "2,2", "12,2", "12,12", "2,12", "patch", "20", "10"},
  };
  auto bytes = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  for (const QStringList& tool : tools) {
    SCOPED_TRACE(tool.join(' ').toStdString());
    const QString start = File("start-row.bmp");
    const QString after = File("after.bmp");
    // Twice the tool, so that the second stroke paints over the first.
    CliResult r = Run(QStringList{"open", in} + tool + tool +
                      QStringList{"save", File("painted.bmp"), "history", "0", "save", start, "invert", "save", after,
                                  "info"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_NE(bytes(File("painted.bmp")), bytes(opened));
    EXPECT_EQ(bytes(start), bytes(opened));
    EXPECT_EQ(bytes(after), bytes(inverted));
    const QJsonObject info = QJsonDocument::fromJson(r.out.split('\n', Qt::SkipEmptyParts).last().toUtf8()).object();
    EXPECT_EQ(info["history"].toObject()["rows"].toArray().size(), 1);
  }
}

TEST_F(CliTest, ADiagonalCurveLeavesEveryLevelAsItIs) {
  // Every grey level once, through the untouched curve and one with a point on
  // the diagonal.
  const QString in = WriteFile("levels.bmp", Bmp24(256, 1, [](int, int i) { return uint8_t(i / 3); }));
  const QString opened = File("levels-opened.bmp");
  ASSERT_EQ(Run({"open", in, "save", opened}).code, 0);
  for (const QStringList& points : {QStringList{"0,0", "255,255"}, QStringList{"128,128"}}) {
    const QString out = File("levels-out.bmp");
    ASSERT_EQ(Run(QStringList{"open", in, "curves"} + points + QStringList{"save", out}).code, 0);
    QFile a(opened), b(out);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll()) << points.join(' ').toStdString();
  }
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
