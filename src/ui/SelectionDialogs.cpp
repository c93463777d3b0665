/*
 * Builds the feather, expand or contract, and stroke dialogs on one shared frame and returns what
 * the user confirmed. SelectionDialog keeps a list of number fields with their ranges. On OK it
 * checks them in the order they were added, stores the parsed values, runs an optional action and
 * then closes. Callers add fields first, run exec() and read results through Value, which gives
 * the stored numbers and not the current text.
 */
#include "ui/SelectionDialogs.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>
#include <vector>

#include "platform/MessagePrompt.h"
#include "ui/ColourSwatch.h"

namespace lumaro {
namespace {

constexpr int kFeatherDialogId = 135;
constexpr int kFeatherEditId = 1003;
constexpr int kAmountDialogId = 148;
constexpr int kAmountEditId = 1034;
constexpr int kAmountLabelId = 1035;
constexpr int kStrokeDialogId = 145;
constexpr int kStrokeWidthEditId = 1007;
constexpr int kStrokeOpacityEditId = 1023;
constexpr int kStrokeSwatchId = 1053;

// Places in the client area: labels from the left edge, edits and the swatch
// in one column, units after the edits, the buttons on the right.
constexpr int kLabelLeft = 15;
constexpr int kEditLeft = 85;
constexpr int kEditWidth = 50;
constexpr int kRowHeight = 22;
// Units start at 85 + 50 + 5 = 140.
constexpr int kUnitLeft = kEditLeft + kEditWidth + 5;
constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 26;

QString Id(int id) { return QString::number(id); }

// The frame the three dialogs share: a caption, fixed places for the
// controls, "好" and "取消", and the check of the number fields on OK.
class SelectionDialog : public QDialog {
 public:
  SelectionDialog(int dialogId, const QString& caption, QSize clientSize, QWidget* parent) : QDialog(parent) {
    setObjectName(Id(dialogId));
    setWindowTitle(caption);
    setFixedSize(clientSize);
    // In a client area 250 wide the buttons start at 250 - 70 - 12 = 168. The second one starts at
    // 12 + 26 + 6 = 44 and ends at 70, so the client area must be taller than that.
    const int buttonLeft = clientSize.width() - kButtonWidth - 12;
    auto* ok = new QPushButton(QStringLiteral("好"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    ok->setGeometry(buttonLeft, 12, kButtonWidth, kButtonHeight);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    // Without this, Cancel would become the default button when focused and Enter would cancel
    // instead of confirming.
    cancel->setAutoDefault(false);
    cancel->setGeometry(buttonLeft, 12 + kButtonHeight + 6, kButtonWidth, kButtonHeight);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  }

  QLabel* AddLabel(const QString& text, int left, int top, int width) {
    auto* label = new QLabel(text, this);
    label->setGeometry(left, top, width, kRowHeight);
    return label;
  }

  // A label (with a control id, or 0), an edit of this control id with its
  // initial value and range, and an optional unit after it, on one row at top.
  QLineEdit* AddField(int editId, const QString& label, int initial, int minimum, int maximum, const QString& unit,
                      int top, int labelId = 0) {
    // The label is 85 - 15 - 4 = 66 pixels wide, which leaves a gap of 4 before the edit.
    QLabel* name = AddLabel(label, kLabelLeft, top, kEditLeft - kLabelLeft - 4);
    if (labelId != 0) name->setObjectName(Id(labelId));
    auto* edit = new QLineEdit(QString::number(initial), this);
    edit->setObjectName(Id(editId));
    edit->setGeometry(kEditLeft, top, kEditWidth, kRowHeight);
    if (!unit.isEmpty()) AddLabel(unit, kUnitLeft, top, 30);
    // The first field takes the focus with its text selected.
    if (fields_.empty()) {
      edit->setFocus();
      edit->selectAll();
    }
    // The initial number is stored as the value, so Value returns it until an OK has read the
    // field.
    fields_.push_back({edit, minimum, maximum, initial});
    return edit;
  }

  // Runs when every field holds an integer in its range; the dialog then closes.
  void OnAccepted(std::function<void()> action) { accepted_ = std::move(action); }

  // The field's value as OK read it.
  int Value(const QLineEdit* edit) const {
    for (const Field& field : fields_)
      if (field.edit == edit) return field.value;
    // Reached for an edit that was not created by AddField on this dialog.
    return 0;
  }

  // Stops at the first field that fails. Returning without QDialog::accept keeps exec() running,
  // so the user can correct the text and press OK again.
  void accept() override {
    for (Field& field : fields_) {
      const IntegerFieldCheck check = CheckIntegerField(field.edit->text(), field.minimum, field.maximum);
      if (!check.value) {
        ShowMessage(check.message);
        field.edit->setFocus();
        field.edit->selectAll();
        return;
      }
      field.value = *check.value;
    }
    // Runs after the whole loop, so the action sees the new value of every field, and before the
    // close, so the dialog is still open meanwhile.
    if (accepted_) accepted_();
    QDialog::accept();
  }

 private:
  // The edit is a child of the dialog, which deletes it; the pointer here is for access and as the
  // key in Value.
  struct Field {
    QLineEdit* edit;
    int minimum;
    int maximum;
    int value;
  };

  std::vector<Field> fields_;
  std::function<void()> accepted_;
};

}  // namespace

// Both limits are allowed, and surrounding blanks are ignored. With the range 0 to 100, " 12 "
// gives 12, "101" gives the range message, and "1.5", an empty text or a number too large for int
// gives the message for a non-integer.
IntegerFieldCheck CheckIntegerField(const QString& text, int minimum, int maximum) {
  bool isInteger = false;
  const int value = text.trimmed().toInt(&isInteger, 10);
  if (!isInteger) return {std::nullopt, QStringLiteral("请输入一个整数。")};
  if (value < minimum || value > maximum)
    return {std::nullopt, QStringLiteral("请输入一个在 %1 和 %2 之间的整数。").arg(minimum).arg(maximum)};
  return {value, QString()};
}

std::optional<int> AskFeatherRadius(QWidget* parent) {
  SelectionDialog dialog(kFeatherDialogId, QStringLiteral("羽化选区"), QSize(250, 80), parent);
  QLineEdit* radius = dialog.AddField(kFeatherEditId, QStringLiteral("羽化半径:"), 2, 0, 100, QStringLiteral("像素"), 15);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Value(radius);
}

// apply is called without a check, so it must hold a function. It runs inside exec(), while the
// locals the action captures by reference are still alive.
bool RunSelectionAmountDialog(QWidget* parent, bool expand, const std::function<void(int)>& apply) {
  SelectionDialog dialog(kAmountDialogId, expand ? QStringLiteral("扩展选区") : QStringLiteral("收缩选区"),
                         QSize(250, 80), parent);
  QLineEdit* amount = dialog.AddField(kAmountEditId, expand ? QStringLiteral("扩展:") : QStringLiteral("收缩:"), 1, 1,
                                      50, QStringLiteral("像素"), 15, kAmountLabelId);
  dialog.OnAccepted([&] { apply(dialog.Value(amount)); });
  return dialog.exec() == QDialog::Accepted;
}

std::optional<StrokeChoice> AskStroke(QWidget* parent, uint32_t colour, const ColourChooserFunction& chooseColour) {
  SelectionDialog dialog(kStrokeDialogId, QStringLiteral("描边"), QSize(260, 135), parent);
  QLineEdit* width = dialog.AddField(kStrokeWidthEditId, QStringLiteral("宽度:"), 1, 1, 50, QStringLiteral("像素"), 15);
  // The label is 22 high and the swatch 30, so tops of 54 and 50 put both centres at 65.
  dialog.AddLabel(QStringLiteral("颜色:"), kLabelLeft, 54, kEditLeft - kLabelLeft - 4);
  auto* swatch = new ColourSwatch(&dialog);
  swatch->setObjectName(Id(kStrokeSwatchId));
  swatch->setGeometry(kEditLeft, 50, 40, 30);
  swatch->SetColour(colour);
  // The swatch itself holds the chosen colour. It is read after OK, so cancelling drops the
  // change. chooseColour is captured by reference, which holds because the dialog ends before this
  // function returns.
  QObject::connect(swatch, &ColourSwatch::clicked, &dialog, [swatch, &chooseColour] {
    if (!chooseColour) return;
    if (const std::optional<uint32_t> chosen = chooseColour(swatch->Colour())) swatch->SetColour(*chosen);
  });
  QLineEdit* opacity =
      dialog.AddField(kStrokeOpacityEditId, QStringLiteral("不透明度:"), 100, 0, 100, QStringLiteral("%"), 95);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return StrokeChoice{swatch->Colour(), dialog.Value(width), dialog.Value(opacity)};
}

}  // namespace lumaro
