#pragma once
// The edit boxes of the options bar and the brush preset window.
#include <QLineEdit>

namespace lumaro {

// A box that tells when it loses the keyboard focus.
class OptionEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit OptionEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}

 signals:
  void FocusLost();

 protected:
  void focusOutEvent(QFocusEvent* event) override;
};

// A box that does not process Enter, Esc, Up and Down itself but passes them
// on with its control id, and passes each wheel turn on with its signed
// delta before it takes the wheel as usual.
class KeyForwardEdit : public OptionEdit {
  Q_OBJECT

 public:
  explicit KeyForwardEdit(int controlId, QWidget* parent = nullptr);
  int ControlId() const { return controlId_; }

 signals:
  void KeyPassed(int key, int controlId);
  void WheelPassed(int delta, int controlId);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  int controlId_;
};

}  // namespace lumaro
