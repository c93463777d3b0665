// The panels of the tool options bar: their controls, ids, texts, initial
// values and ranges.
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include "tools/ToolHost.h"
#include "ui/KeyForwardEdit.h"
#include "ui/OptionSliderBox.h"
#include "ui/ToolIcons.h"
#include "ui/ToolOptionsBar.h"

namespace lumaro {
namespace {

// Turns UTF-8 literals into the entry list of a drop-down. The order of the entries matters,
// because Combo stores the chosen entry's index in the options: a new entry put in the middle
// changes the number of each one after it.
QStringList Texts(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* text : texts) list << QString::fromUtf8(text);
  return list;
}

// Shared by the measure panel and the crop panel, so measureUnit and cropUnit count alike: 0 for
// the first unit, 1 for the second, 2 for the third.
const char* const kUnits[] = {"厘米", "英寸", "像素"};

}  // namespace

void ToolOptionsBar::BuildBrushPanel() {
  QHBoxLayout* row = AddPanel(kBrushPanel);
  Label(row, QStringLiteral("不透明度:"));
  // The box id comes before the slider id: 1037 is recorded for the box, 1038 for the slider. The
  // last argument, false, leaves the box open to typing.
  OptionSliderBox* opacity = Pair(row, OptionBox::BrushOpacity, 1037, 1038, &ToolOptions::brushOpacity, false);
  Label(row, QStringLiteral("直径:"));
  OptionSliderBox* diameter = Pair(row, OptionBox::BrushDiameter, 1035, 1036, &ToolOptions::brushDiameter, false);
  diameter->Box()->setToolTip(QStringLiteral("  [ 键缩小画笔，] 键放大画笔。"));
  Label(row, QStringLiteral("硬度:"));
  OptionSliderBox* hardness = Pair(row, OptionBox::BrushHardness, 1051, 1052, &ToolOptions::brushHardness, false);
  opacity->Box()->setAlignment(Qt::AlignRight);
  // BrushPair looks the pairs up in this map and gives null for a kind that was not inserted, so a
  // new brush pair has to be added here too.
  brushPairs_.insert(int(OptionBox::BrushOpacity), opacity);
  brushPairs_.insert(int(OptionBox::BrushDiameter), diameter);
  brushPairs_.insert(int(OptionBox::BrushHardness), hardness);
}

void ToolOptionsBar::BuildSelectionModePanel() {
  QHBoxLayout* row = AddPanel(kSelectionModePanel);
  // The value stored is the button's place in this list, not its id: 1047 stores 0 and 1049 stores
  // 2. The ids only serve to find the controls.
  Radios(row, {{1047, "新选区"}, {1048, "添加到选区"}, {1049, "从选区减去"}, {1050, "与选区相交"}},
         Field(&ToolOptions::selectionMode), QStringLiteral("Alt+1,2,3,4为快捷键"));
}

// Built by hand instead of with TextBox, since the option is a number with a checked range. Typing
// stores only values inside the range; anything else stays visible in the box until the focus
// leaves, when CheckColourRangeBox puts it right.
void ToolOptionsBar::BuildColourRangePanel() {
  QHBoxLayout* row = AddPanel(kColourRangePanel);
  Label(row, QStringLiteral("选色范围:"));
  auto* box = new OptionEdit;
  box->setFixedWidth(40);
  row->addWidget(box);
  Record(1071, box);
  connect(box, &QLineEdit::textEdited, this, [this](const QString& text) {
    const ColourRangeCheck check = CheckColourRange(text);
    // An out-of-range entry is passed over without a message here, because it may be a number that
    // is still being typed. An unchanged value returns too, which spares the host a needless
    // re-apply.
    if (check.outOfRange || check.value == host_.Options().colourRange) return;
    host_.Options().colourRange = check.value;
    Apply();
  });
  connect(box, &OptionEdit::FocusLost, this, &ToolOptionsBar::CheckColourRangeBox);
  // A box that has the focus is left alone, so a refresh in the middle of typing does not replace
  // the half-typed text with the stored number.
  refreshers_.push_back([this, box] {
    if (!box->hasFocus()) box->setText(QString::number(host_.Options().colourRange));
  });
  Check(row, 1072, QStringLiteral("选择连续颜色"), &ToolOptions::contiguous);
}

void ToolOptionsBar::BuildBucketOpacityPanel() {
  QHBoxLayout* row = AddPanel(kBucketOpacityPanel);
  Label(row, QStringLiteral("不透明度:"));
  // With true as the last argument the box only displays the value and takes no focus; the slider
  // is the control the user moves.
  Pair(row, OptionBox::BucketOpacity, 1146, 1106, &ToolOptions::bucketOpacity, true);
}

void ToolOptionsBar::BuildGradientPanel() {
  QHBoxLayout* row = AddPanel(kGradientPanel);
  Radios(row, {{1108, "线性"}, {1109, "径向"}, {1110, "对称"}}, Field(&ToolOptions::gradientShape));
  Label(row, QStringLiteral("不透明度:"));
  // The box beside the gradient's slider has no id of its own.
  Pair(row, OptionBox::GradientOpacity, 0, 1111, &ToolOptions::gradientOpacity, true);
  Radios(row, {{1112, "前景到背景"}, {1113, "前景到透明"}, {1114, "透明到前景"}}, Field(&ToolOptions::gradientColours));
}

void ToolOptionsBar::BuildClonePanel() {
  QHBoxLayout* row = AddPanel(kClonePanel);
  Check(row, 1078, QStringLiteral("对齐的"), &ToolOptions::cloneAligned);
  Check(row, 1079, QStringLiteral("用于所有图层"), &ToolOptions::cloneAllLayers);
}

void ToolOptionsBar::BuildPatchPanel() {
  QHBoxLayout* row = AddPanel(kPatchPanel);
  Label(row, QStringLiteral("修补:"));
  // The index goes through Field's cast into the member, so 1103 stores 0 and 1104 stores 1,
  // whatever type the member has that a whole number can be cast to.
  Radios(row, {{1103, "源"}, {1104, "目标"}}, Field(&ToolOptions::patchTarget));
}

void ToolOptionsBar::BuildToneRangePanel() {
  QHBoxLayout* row = AddPanel(kToneRangePanel);
  Label(row, QStringLiteral("范围:"));
  Combo(row, 1118, Texts({"高光", "中间调", "暗调"}), Field(&ToolOptions::toneRange));
  // Same scheme for a two-way choice: 1119 writes 0 to burn, 1120 writes 1.
  Radios(row, {{1119, "减淡"}, {1120, "加深"}}, Field(&ToolOptions::burn));
}

void ToolOptionsBar::BuildSpongePanel() {
  QHBoxLayout* row = AddPanel(kSpongePanel);
  Label(row, QStringLiteral("模式:"));
  Combo(row, 1121, Texts({"加色", "减色"}), Field(&ToolOptions::spongeMode));
}

void ToolOptionsBar::BuildEyedropperPanel() {
  QHBoxLayout* row = AddPanel(kEyedropperPanel);
  Label(row, QStringLiteral("取样大小:"));
  Combo(row, 1081, Texts({"取样点", "3x3 平均", "5x5 平均"}), Field(&ToolOptions::sample));
}

void ToolOptionsBar::BuildMeasurePanel() {
  QHBoxLayout* row = AddPanel(kMeasurePanel);
  // ShowMeasureReadouts fills the labels by position, so this order has to match the order of the
  // texts its callers pass.
  for (const char* initial : {"X:", "Y:", "W:", "H:", "A:", "D:"}) {
    QLabel* readout = Label(row, QString::fromUtf8(initial));
    readout->setFrameShape(QFrame::Panel);
    readout->setFrameShadow(QFrame::Sunken);
    // The width is measured from a long sample value plus 8 pixels for the frame, so that the row
    // does not shift while shorter values change during a measurement.
    readout->setMinimumWidth(readout->fontMetrics().horizontalAdvance(QStringLiteral("W:-88888.88")) + 8);
    // The name is taken before the label is stored, so the six are called readout0 to readout5.
    readout->setObjectName(QStringLiteral("readout%1").arg(readouts_.size()));
    readouts_.push_back(readout);
  }
  Label(row, QStringLiteral("单位:"));
  // The entries are named one by one, so a unit added to kUnits does not appear until it is listed
  // here and in the crop panel.
  Combo(row, 1123, Texts({kUnits[0], kUnits[1], kUnits[2]}), Field(&ToolOptions::measureUnit));
  CommandButton(row, 1124, QStringLiteral("清除"));
}

void ToolOptionsBar::BuildZoomPanel() {
  QHBoxLayout* row = AddPanel(kZoomPanel);
  Radios(row, {{1084, "放大"}, {1085, "缩小"}}, Field(&ToolOptions::zoomOut));
  CommandButton(row, 1086, QStringLiteral("实际像素"));
  CommandButton(row, 1087, QStringLiteral("满画布显示"));
  CommandButton(row, 1088, QStringLiteral("打印尺寸"));
}

void ToolOptionsBar::BuildMovePanel() {
  QHBoxLayout* row = AddPanel(kMovePanel);
  Label(row, QStringLiteral("对齐、分布链接图层:"));
  // The buttons stand on the bar in the order of this table, which is not the order of the ids:
  // the align commands 32828 to 32833 come first, the distribute commands 32822 to 32827 after
  // them.
  const std::pair<int, const char*> commands[] = {
      {32828, "顶对齐"},   {32829, "垂直居中对齐"}, {32830, "底对齐"},   {32831, "左对齐"},
      {32832, "水平居中对齐"}, {32833, "右对齐"},     {32822, "按顶分布"}, {32823, "垂直居中分布"},
      {32824, "按底分布"}, {32825, "水平居中分布"}, {32826, "按左分布"}, {32827, "按右分布"},
  };
  for (const auto& [id, text] : commands) {
    auto* button = new QToolButton;
    button->setIcon(ToolIconOf(id));
    // The icon is as large as the square it is drawn in, so one drawing unit covers one
    // device-independent pixel.
    button->setIconSize(QSize(kIconUnits, kIconUnits));
    button->setAutoRaise(true);
    button->setToolTip(QString::fromUtf8(text));
    // The gap parts the align buttons from the distribute buttons. It hangs on 32822 being the
    // first of the second group, so reordering the table moves it.
    if (id == 32822) row->addSpacing(8);
    AddCommand(row, id, button);
  }
}

void ToolOptionsBar::BuildCropPanel() {
  QHBoxLayout* row = AddPanel(kCropPanel);
  Label(row, QStringLiteral("裁切尺寸:"));
  // This list is bound to no option and gets no entries here; recording it under 1058 lets other
  // code reach it through Control.
  auto* presets = new QComboBox;
  presets->setMinimumWidth(120);
  presets->setFocusPolicy(Qt::NoFocus);
  row->addWidget(presets);
  Record(1058, presets);
  // A push button asks for more room than one character needs, hence the fixed width.
  CommandButton(row, 1059, QStringLiteral("+"), QStringLiteral("添加到裁切尺寸列表"))->setFixedWidth(24);
  CommandButton(row, 1060, QStringLiteral("-"), QStringLiteral("从裁切尺寸列表中删除"))->setFixedWidth(24);
  Label(row, QStringLiteral("宽度:"));
  // The crop sizes and the resolution are kept as the text typed, without parsing or range checks
  // at this point; whoever reads these options has to cope with empty or partial text.
  TextBox(row, 1061, &ToolOptions::cropWidth, 56);
  CommandButton(row, 1062, QStringLiteral("<>"), QStringLiteral("交换长宽尺寸"))->setFixedWidth(28);
  Label(row, QStringLiteral("高度:"));
  TextBox(row, 1063, &ToolOptions::cropHeight, 56);
  Combo(row, 1064, Texts({kUnits[0], kUnits[1], kUnits[2]}), Field(&ToolOptions::cropUnit));
  Label(row, QStringLiteral("分辨率:"));
  TextBox(row, 1065, &ToolOptions::cropResolution, 48);
  Combo(row, 1066, Texts({"像素/英寸", "像素/厘米"}), Field(&ToolOptions::cropResolutionUnit));
}

void ToolOptionsBar::BuildCropFramePanel() {
  QHBoxLayout* row = AddPanel(kCropFramePanel);
  Check(row, 1067, QStringLiteral("屏蔽"), &ToolOptions::cropShield);
  // UpdateCommands asks the host about 1068 and 1069 to decide whether this whole panel shows.
  // Their numbers are repeated in ToolOptionsBar.cpp as kCropCancelId and kCropCommitId and must
  // change together.
  CommandButton(row, 1068, QStringLiteral("取消裁切"));
  CommandButton(row, 1069, QStringLiteral("完成裁切"));
}

void ToolOptionsBar::BuildFreeTransformPanel() {
  QHBoxLayout* row = AddPanel(kFreeTransformPanel);
  CommandButton(row, 1093, QStringLiteral("完成变换"));
  CommandButton(row, 1094, QStringLiteral("取消"));
  CommandButton(row, 1097, QStringLiteral("90"));
  CommandButton(row, 1099, QStringLiteral("-90"));
  CommandButton(row, 1098, QStringLiteral("180"));
  CommandButton(row, 1100, QStringLiteral("水平"));
  CommandButton(row, 1101, QStringLiteral("垂直"));
}

void ToolOptionsBar::BuildTextPanel() {
  QHBoxLayout* row = AddPanel(kTextPanel);
  // The installed families, enumerated once.
  const QStringList families = OrderFontFamilies(QFontDatabase::families());
  // Fills in a family only when none is set, so an earlier choice survives. It has to happen
  // before the first refresh, which selects the entry by this name.
  if (host_.Options().fontFamily.isEmpty()) host_.Options().fontFamily = InitialFontFamily(families);
  auto* fonts = new QComboBox;
  fonts->addItems(families);
  fonts->setMinimumWidth(150);
  fonts->setMaxVisibleItems(24);
  fonts->setFocusPolicy(Qt::NoFocus);
  row->addWidget(fonts);
  Record(1055, fonts);
  // activated fires for a choice by the user only, so the refresher's setCurrentIndex below is not
  // mistaken for an edit.
  connect(fonts, &QComboBox::activated, this, [this, fonts] {
    host_.Options().fontFamily = fonts->currentText();
    Apply();
    ReturnFocus();
  });
  // A family that is not in the list gives index -1, which leaves the box without a selection
  // while the option keeps its name.
  refreshers_.push_back([this, fonts] { fonts->setCurrentIndex(fonts->findText(host_.Options().fontFamily)); });

  auto* sizes = new QComboBox;
  sizes->setEditable(true);
  // Without this, pressing Enter on a typed size would add it to the list.
  sizes->setInsertPolicy(QComboBox::NoInsert);
  for (const int size : FontSizeChoices()) sizes->addItem(QString::number(size));
  sizes->setFixedWidth(64);
  row->addWidget(sizes);
  Record(1056, sizes);
  // Takes the size at each change of the text. With 12 in force, typing 18 applies 1 and then 18,
  // while an empty, non-numeric or non-positive text is ignored and the last good size stays.
  const auto takeSize = [this](const QString& text) {
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    if (!ok || size <= 0 || size == host_.Options().fontSize) return;
    host_.Options().fontSize = size;
    Apply();
  };
  // This signal also fires when the refresher or editingFinished rewrites the text. The text then
  // equals the stored size, so takeSize returns and no loop of edits arises.
  connect(sizes, &QComboBox::currentTextChanged, this, takeSize);
  // Only picking an entry hands the keyboard back to the canvas; while a size is being typed the
  // box keeps it.
  connect(sizes, &QComboBox::activated, this, [this] { ReturnFocus(); });
  // What is left in the box when it loses the focus is the size in force.
  connect(sizes->lineEdit(), &QLineEdit::editingFinished, this,
          [this, sizes] { sizes->setEditText(QString::number(host_.Options().fontSize)); });
  refreshers_.push_back([this, sizes] {
    if (!sizes->lineEdit()->hasFocus()) sizes->setEditText(QString::number(host_.Options().fontSize));
  });

  Swatch(row, 1057, &ToolOptions::textColour);
  CommandButton(row, 1130, QStringLiteral("文字方向"));
  CommandButton(row, 1127, QStringLiteral("编辑当前文字图层"));
  CommandButton(row, 1128, QStringLiteral("完成编辑"));
  CommandButton(row, 1129, QStringLiteral("取消编辑"));
}

void ToolOptionsBar::BuildPenPanel() {
  QHBoxLayout* row = AddPanel(kPenPanel);
  // The index in this list is what penShape holds, from 0 for the freehand curve to 11 for the
  // tick; the five-pointed star is 7.
  QComboBox* shapes = Combo(row, 1148,
                            Texts({"自由曲线", "矩形", "圆形", "圆角矩形", "5边形", "6边形", "4角星", "5角星", "心形",
                                   "箭头", "提示框", "勾形"}),
                            Field(&ToolOptions::penShape));
  shapes->setToolTip(QStringLiteral("插入预定义图形后可用“自由变换”功能调整大小"));
  Radios(row, {{1042, "画线"}, {1043, "选择锚点"}, {1044, "转换锚点"}, {1045, "添加锚点"}, {1046, "删除锚点"}},
         Field(&ToolOptions::penMode), QStringLiteral("Alt+1,2,3,4,5为快捷键"));
  Check(row, 1132, QStringLiteral("填充"), &ToolOptions::penFill);
  Swatch(row, 1131, &ToolOptions::penColour);
}

}  // namespace lumaro
