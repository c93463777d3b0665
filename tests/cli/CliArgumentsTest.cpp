// lumaro-cli with arguments at the edges: coordinates at the ends of the int
// range, colours and numbers written loosely, a layer's own pixels by probe,
// and the exit codes of steps that show a message after changing the document.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "CliFixture.h"
#include "pixel/CoordinateLimit.h"

namespace lumaro::testing {
namespace {

class CliArgumentsTest : public CliFixture {
 protected:
  // The JSON of the last line of standard output (the last info).
  static QJsonObject LastInfo(const CliResult& r) {
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(lines.back().toUtf8()).object();
  }
  static QJsonValue Selection(const CliResult& r) { return LastInfo(r)["selection"]; }
  static QJsonArray Rect(const QJsonValue& value) { return value.toObject()["rect"].toArray(); }
  static QJsonObject Layer(const CliResult& r, int index) {
    return LastInfo(r)["layers"].toArray().at(index).toObject();
  }
  static QStringList Rows(const CliResult& r) {
    QStringList rows;
    for (const QJsonValue& row : LastInfo(r)["history"].toObject()["rows"].toArray()) rows << row.toString();
    return rows;
  }
};

constexpr int kLimit = kCoordinateLimit;

TEST_F(CliArgumentsTest, TheEyedropperSamplesAnywhereInTheIntRange) {
  // The view's grey beyond the picture, 177 on every channel, whatever the sample size.
  const QString grey = QStringLiteral("#B1B1B1");
  for (const QStringList& at : {QStringList{"2147483647", "0", "--sample", "3x3"},
                                QStringList{"-2147483648", "-2147483648", "--sample", "5x5"},
                                QStringList{"0", "2147483647", "--sample", "5x5"},
                                QStringList{"2147483647", "2147483647"}}) {
    CliResult r = Run(QStringList{"new", "6", "4", "pick"} + at);
    ASSERT_EQ(r.code, 0) << at.join(' ').toStdString() << ": " << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), grey) << at.join(' ').toStdString();
  }
}

TEST_F(CliArgumentsTest, CoordinatesStayWithinTheLimit) {
  // A drag that starts and ends beyond the picture selects nothing (its end
  // used to wrap round past the picture, which it then selected).
  CliResult r;
  for (const char* verb : {"select-rect", "select-ellipse"}) {
    r = Run({"new", "60", "40", verb, "2147483000", "10", "1000", "20", "info"});
    ASSERT_EQ(r.code, 0) << verb << ": " << r.err.toStdString();
    EXPECT_TRUE(Selection(r).isNull()) << verb;
    EXPECT_EQ(Rows(r), QStringList{"新建图像"});
  }

  // The selection and a layer moved by the largest offsets stop where their
  // whole rectangle is still within the limit, at either end.
  const struct {
    const char* dx;
    const char* dy;
    QJsonArray rect;  // of the 20 x 10 selection and of the 60 x 40 layer
    QJsonArray layer;
  } moves[] = {
      {"2147483647", "2147483647", {kLimit - 20, kLimit - 10, kLimit, kLimit},
       {kLimit - 60, kLimit - 40, kLimit, kLimit}},
      {"-2147483648", "2147483647", {-kLimit, kLimit - 10, -kLimit + 20, kLimit},
       {-kLimit, kLimit - 40, -kLimit + 60, kLimit}},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(m.dx);
    r = Run({"new", "60", "40", "select-rect", "5", "5", "20", "10", "nudge-selection", m.dx, m.dy, "layer-offset",
             m.dx, m.dy, "layer-offset", m.dx, m.dy, "info"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(Rect(Selection(r)), m.rect);
    EXPECT_EQ(Layer(r, 0)["bounds"].toArray(), m.layer);
    EXPECT_EQ(Rows(r), (QStringList{"新建图像", "矩形选区", "移动选区", "移动图层"}));
  }
  // A selection at the limit moves no further that way: the step changes nothing and fails.
  r = Run({"new", "60", "40", "select-rect", "5", "5", "20", "10", "nudge-selection", "2147483647", "0",
           "nudge-selection", "1", "0", "info"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.trimmed(), QStringLiteral("lumaro-cli: nudge-selection: the selection cannot move further that "
                                           "way (document positions stop at -%1 and %1)")
                                 .arg(kLimit));
  // Undone, both are back where they were.
  r = Run({"new", "60", "40", "select-rect", "5", "5", "20", "10", "nudge-selection", "2147483647", "0", "undo",
           "layer-offset", "-2147483648", "0", "undo", "info"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(Rect(Selection(r)), (QJsonArray{5, 5, 25, 15}));
  EXPECT_EQ(Layer(r, 0)["bounds"].toArray(), (QJsonArray{0, 0, 60, 40}));

  // A patch dragged to the end of the range and strokes through its corners
  // take their points at the limit and leave the picture whole.
  r = Run({"new", "60", "40", "select-rect", "5", "5", "20", "10", "patch", "2147483647", "-2147483648", "brush",
           "2147483647,2147483647", "-2147483648,-2147483648", "--size", "3", "probe", "30", "20", "info"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out.split(QLatin1Char('\n')).front(), QStringLiteral("255 255 255"));
  EXPECT_EQ(Layer(r, 0)["bounds"].toArray(), (QJsonArray{0, 0, 60, 40}));
}

TEST_F(CliArgumentsTest, ProbeReadsALayersOwnPixels) {
  // The 3 x 2 picture: bottom row blue, green, red; top row black, white, grey.
  const QString bmp = WriteBmp();
  // Layer 1 as opened; the eraser takes the coverage of the red pixel and
  // leaves its colour; the copy moved one pixel right reaches beyond the picture.
  CliResult r = Run({"open", bmp, "probe", "2", "0", "--layer", "1", "eraser", "2,1", "--size", "1", "--hardness",
                     "100", "probe", "2", "1", "--layer", "1", "probe", "2", "1", "layer-duplicate", "layer-offset",
                     "1", "0", "probe", "3", "1", "--layer", "2", "probe", "1", "1", "--layer", "2", "layer-new",
                     "brush", "1,0", "--size", "1", "--hardness", "100", "probe", "1", "0", "--layer", "3"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            (QStringList{"10 20 30 100", "0 0 255 0", "255 255 255", "0 0 255 0", "255 0 0 100", "0 0 0 100"}));

  const struct {
    QStringList args;
    const char* message;
  } outside[] = {
      {{"probe", "0", "1", "--layer", "2"}, "probe: 0,1 lies outside the layer"},  // left of the moved copy
      {{"probe", "0", "0", "--layer", "3"}, "probe: 0,0 lies outside the layer"},  // an empty layer has no pixel
      {{"probe", "0", "0", "--layer", "4"}, "probe: there is no layer 4"},
  };
  for (const auto& c : outside) {
    r = Run(QStringList{"open", bmp, "layer-duplicate", "layer-offset", "1", "0", "layer-new"} + c.args + QStringList{"info"});
    EXPECT_EQ(r.code, 1) << c.args.join(' ').toStdString();
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("lumaro-cli: ") + QString::fromUtf8(c.message));
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
  }
  for (const QStringList& bad : {QStringList{"probe", "0", "0", "--layer", "0"}, QStringList{"probe", "0", "0", "--layer", "x"},
                                 QStringList{"probe", "0", "0", "--layer", "1", "--mask"}, QStringList{"probe", "0", "0", "--layer"}})
    EXPECT_EQ(Run(QStringList{"open", bmp} + bad).code, 2) << bad.join(' ').toStdString();
}

TEST_F(CliArgumentsTest, AStepThatChangedTheDocumentSucceedsDespiteAWarning) {
  const QString noPixels = QStringLiteral("lumaro-cli: 没有选择像素!");
  // The selection is removed (a history state) with the warning, and the run goes on.
  for (const char* mode : {"subtract", "intersect"}) {
    SCOPED_TRACE(mode);
    CliResult r = Run({"new", "30", "20", "select-rect", "4", "3", "6", "5", "select-rect", mode[0] == 's' ? "2" : "20",
                       "2", "8", "8", "--mode", mode, "info"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err.trimmed(), noPixels);
    EXPECT_TRUE(Selection(r).isNull());
    EXPECT_EQ(Rows(r), (QStringList{"新建图像", "矩形选区", "取消选区"}));
  }
  // The same warning without a change still fails: the wand on a transparent pixel.
  CliResult r = Run({"new", "30", "20", "layer-new", "brush", "2,2", "--size", "1", "wand", "20", "10", "info"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.trimmed(), noPixels);
  EXPECT_TRUE(r.out.isEmpty());

  // Healing over more than 3,000,000 pixels asks first: yes heals and goes
  // on, no changes nothing and ends the run.
  const QString large = QStringLiteral("lumaro-cli: 由于修补的面积比较大，可能需要多花费一些时间，是否继续进行修补处理?");
  const QStringList picture = {"new", "1800", "1700"};
  const struct {
    QStringList steps;
    const char* name;
  } heals[] = {
      {{"heal", "--source", "900,900", "0,0", "1799,1699", "--size", "3"}, "修复画笔工具"},
      {{"select-lasso", "0,0", "1799,0", "1799,1699", "0,1699", "patch", "0", "5"}, "修补工具"},
  };
  for (const auto& heal : heals) {
    SCOPED_TRACE(heal.name);
    for (const char* answer : {"yes", "no"}) {
      r = Run(QStringList{"--answer", answer} + picture + heal.steps + QStringList{"info"});
      const bool yes = answer[0] == 'y';
      EXPECT_EQ(r.code, yes ? 0 : 1) << answer;
      EXPECT_EQ(r.err.trimmed(), large) << answer;
      if (yes) {
        const QStringList rows = Rows(r);
        EXPECT_EQ(rows.value(rows.size() - 1), QString::fromUtf8(heal.name));
      } else {
        EXPECT_TRUE(r.out.isEmpty());
      }
    }
  }
  // So does no to the noise reduction's question about a layer of more than 5,000,000 pixels.
  r = Run({"--answer", "no", "new", "2500", "2001", "reduce-noise", "medium", "info"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.trimmed(), QStringLiteral("lumaro-cli: 因图层比较大，需要处理较长时间，是否继续？"));
  EXPECT_TRUE(r.out.isEmpty());
}

TEST_F(CliArgumentsTest, AnEmptyPathIsABadCommandLine) {
  // It used to fail silently when the run came to it.
  for (const char* verb : {"save", "open"}) {
    CliResult r = Run({"new", "4", "4", verb, "", "info"});
    EXPECT_EQ(r.code, 2) << verb;
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("lumaro-cli: %1 needs PATH").arg(verb))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
  }
}

TEST_F(CliArgumentsTest, ColoursAndNumbersMustBeWrittenExactly) {
  // Each of these is a bad command line, before any step runs.
  const QStringList bad[] = {
      {"fg", "#0x1234"},   {"fg", "#+12345"},  {"fg", "#12345 "},  {"fg", " #123456"}, {"fg", "#12345G"},
      {"bg", "#1234567"},  {"bg", "#-12345"},  {"bg", "# 12345"},  {"bg", "123456"},   {"bg", ""},
      {"stroke-selection", "2", "--color", ""}, {"stroke-selection", "2", "--color", "#0XABCD"},
      {"layer-opacity", "+5"}, {"layer-opacity", " 5"}, {"layer-opacity", "5 "}, {"layer-opacity", "0x10"},
      {"layer-opacity", "1e1"}, {"layer-opacity", "５"}, {"layer-opacity", "-"}, {"layer-opacity", ""},
      {"layer-offset", "2147483648", "0"}, {"brush", "1,+1"}, {"brush", " 1,1"}, {"brush", "1, 1"},
      {"brush", "1,1", "--size", "+5"}, {"pick", "1", "1 "}, {"new", "+4", "4"},
  };
  for (const QStringList& args : bad) {
    CliResult r = Run(QStringList{"new", "8", "8"} + args + QStringList{"info"});
    EXPECT_EQ(r.code, 2) << "'" << args.join("' '").toStdString() << "'";
    EXPECT_TRUE(r.out.isEmpty());
  }
  // What is written exactly is taken: hexadecimal digits in either case,
  // negative numbers where they make sense.
  CliResult r = Run({"new", "8", "8", "fg", "#a0B0c0", "bg", "#0000ff", "layer-offset", "-3", "-0", "info"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(LastInfo(r)["colors"].toObject()["foreground"].toString(), QStringLiteral("#A0B0C0"));
  EXPECT_EQ(LastInfo(r)["colors"].toObject()["background"].toString(), QStringLiteral("#0000FF"));
  EXPECT_EQ(Layer(r, 0)["x"].toInt(), -3);
}

}  // namespace
}  // namespace lumaro::testing
