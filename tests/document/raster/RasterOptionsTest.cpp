// The rules of the JPEG and TIFF option dialogs.
#include <gtest/gtest.h>

#include <QStringList>

#include "ScriptedPrompt.h"
#include "document/raster/RasterOptions.h"

namespace lumaro {
namespace {

using testing::ScriptedPrompt;

// The steps pin down three different treatments of bad input: an unknown combo item is ignored,
// text outside 1 to 12 is refused, and a slider position outside it is clamped, so 99 becomes 12
// and -3 becomes 1. Combo items jump to fixed indices (10, 8, 5, 3), while the other controls take
// the exact number and pick the label from its range: 9 is still "高" and 7 is "中".
TEST(QualityControlsTest, ControlsStayInStep) {
  // Each step acts on the state the previous one left.
  struct Step {
    char control;  // 'c' combo item, 'e' edit text, 's' slider
    const char* input;
    bool taken;
    int index;
    const char* combo;
  } steps[] = {
      {'c', "0", true, 10, "最佳"}, {'c', "1", true, 8, "高"},  {'c', "2", true, 5, "中"},
      {'c', "3", true, 3, "低"},    {'c', "7", true, 3, "低"},   {'e', "12", true, 12, "最佳"},
      {'e', "9", true, 9, "高"},    {'e', "7", true, 7, "中"},   {'e', "4", true, 4, "低"},
      {'e', "1", true, 1, "低"},    {'e', "0", false, 1, "低"},  {'e', "13", false, 1, "低"},
      {'e', "abc", false, 1, "低"}, {'e', "", false, 1, "低"},   {'s', "5", true, 5, "中"},
      {'s', "8", true, 8, "高"},    {'s', "10", true, 10, "最佳"}, {'s', "99", true, 12, "最佳"},
      {'s', "-3", true, 1, "低"},
  };
  QualityControls controls(8);
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(1, s.control) + " " + s.input);
    const QString input = QString::fromUtf8(s.input);
    // Only EditText reports a refusal, so the other two controls count as taken.
    bool taken = true;
    if (s.control == 'c') controls.ChooseItem(input.toInt());
    else if (s.control == 'e') taken = controls.EditText(input);
    else controls.MoveSlider(input.toInt());
    EXPECT_EQ(taken, s.taken);
    EXPECT_EQ(controls.Index(), s.index);
    EXPECT_EQ(controls.SliderPosition(), s.index);
    // After a refused text the edit value is the last accepted index: "13" leaves "1".
    EXPECT_EQ(controls.EditValue(), QString::number(s.index));
    EXPECT_EQ(controls.ComboText(), QString::fromUtf8(s.combo));
  }
}

TEST(JpegOptionsTest, OpensWithTheRememberedIndexWithin5To12AndStoresItOnOk) {
  const int cases[][2] = {{8, 8}, {1, 5}, {4, 5}, {5, 5}, {12, 12}, {30, 12}};
  for (const auto& c : cases) {
    JpegOptions dialog(c[0]);
    EXPECT_EQ(dialog.Quality().Index(), c[1]);
    // The opening label does not follow the index: 5 shows "高" here, though moving the slider to 5
    // shows "中".
    EXPECT_EQ(dialog.Quality().ComboText(), QStringLiteral("高"));  // whatever the index
  }
  int remembered = 8;
  JpegOptions dialog(remembered);
  dialog.Quality().ChooseItem(QualityControls::kBest);
  // Choosing an item leaves the remembered value alone; only Accept writes it, so a dialog closed
  // without OK changes nothing.
  EXPECT_EQ(remembered, 8);
  EXPECT_EQ(dialog.Accept(remembered), 10);
  EXPECT_EQ(remembered, 10);
  EXPECT_EQ(JpegOptions::Caption(), QStringLiteral("Jpeg 选项"));
}

// Each step starts from the compression the previous one left, so a No must return to that value
// and not to the default. The last step passes 3, which matches no choice, and keeps 5 without
// asking.
TEST(TiffOptionsTest, ZipAndJpegAskAndNoKeepsTheCurrentChoice) {
  ScriptedPrompt prompt;
  TiffOptions dialog;
  EXPECT_EQ(dialog.Compression(), 1);
  EXPECT_EQ(dialog.CheckedButton(), TiffOptions::kNoneId);
  EXPECT_FALSE(dialog.Quality().Enabled());
  EXPECT_EQ(dialog.Quality().Index(), 9);
  EXPECT_EQ(dialog.Quality().ComboText(), QStringLiteral("高"));

  const QString zip = QStringLiteral("早期的TIFF读取器不支持ZIP压缩。要使用ZIP压缩吗？");
  const QString jpeg = QStringLiteral("早期的TIFF读取器不支持JPEG压缩。要使用JPEG压缩吗？");
  struct Step {
    int choice;
    int answer;  // 0: no question expected
    int compression;
    bool qualityEnabled;
  } steps[] = {
      {5, 0, 5, false},           {8, kAnswerNo, 5, false},  {8, kAnswerYes, 8, false},
      {7, kAnswerNo, 8, false},   {7, kAnswerYes, 7, true},  {8, kAnswerNo, 7, true},
      {1, 0, 1, false},           {7, kAnswerYes, 7, true},  {5, 0, 5, false},
      {3, 0, 5, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.choice);
    // Reset clears the earlier requests, so the count of one below belongs to this step alone.
    prompt.Reset();
    if (s.answer) prompt.Plan(s.answer);
    EXPECT_EQ(dialog.ChooseCompression(s.choice), s.compression);
    EXPECT_EQ(dialog.Compression(), s.compression);
    EXPECT_EQ(dialog.Quality().Enabled(), s.qualityEnabled);
    if (s.answer) {
      ASSERT_EQ(prompt.requests.size(), 1u);
      EXPECT_EQ(prompt.requests[0].text, s.choice == 8 ? zip : jpeg);
      EXPECT_EQ(prompt.requests[0].buttons, PromptButtons::YesNo);
    } else {
      EXPECT_TRUE(prompt.requests.empty());
    }
  }
  // No answer is planned after the last Reset, so reaching 7 here relies on the prompt's unplanned
  // answer accepting JPEG.
  dialog.ChooseCompression(7);
  dialog.Quality().ChooseItem(QualityControls::kLow);
  const TiffOptions::Choice choice = dialog.Accept();
  EXPECT_EQ(choice.compression, 7);
  EXPECT_EQ(choice.qualityIndex, 3);
  EXPECT_EQ(dialog.CheckedButton(), TiffOptions::kJpegId);
  EXPECT_EQ(TiffOptions::Caption(), QStringLiteral("Tiff 选项"));
}

}  // namespace
}  // namespace lumaro
