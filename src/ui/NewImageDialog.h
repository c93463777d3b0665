#pragma once
// Dialog 241 "新建图像": binds its widgets to NewImageRules. Widgets carry
// their control ids as object names.
#include <QDialog>
#include <optional>

#include "document/NewImageRules.h"

class QComboBox;
class QLineEdit;

namespace lumaro {

class NewImageDialog : public QDialog {
  Q_OBJECT

 public:
  // presetPath: the user presets file; empty when the program is not installed
  // (no presets are then read or written).
  NewImageDialog(const QString& presetPath, QWidget* parent = nullptr);

  NewImageRules& Rules() { return rules_; }
  // The size computed by OK.
  std::optional<NewImageSize> Result() const { return result_; }

  void accept() override;
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowFields();
  void FillUserCombo(int select);
  void WritePresets();
  void OnAdd();
  void OnRemove();

  QString presetPath_;
  NewImageRules rules_;
  std::optional<NewImageSize> result_;
  QComboBox* user_ = nullptr;
  QComboBox* builtIn_ = nullptr;
  QLineEdit* width_ = nullptr;
  QLineEdit* height_ = nullptr;
  QComboBox* sizeUnit_ = nullptr;
  QLineEdit* resolution_ = nullptr;
  QComboBox* resolutionUnit_ = nullptr;
};

}  // namespace lumaro
