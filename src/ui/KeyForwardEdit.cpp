/*
 * Line edits that report certain input to their owner by signals: the loss of focus, the keys
 * Enter, Esc, Up and Down, and turns of the wheel.
 */
#include "ui/KeyForwardEdit.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace lumaro {

void OptionEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  emit FocusLost();
}

KeyForwardEdit::KeyForwardEdit(int controlId, QWidget* parent) : OptionEdit(parent), controlId_(controlId) {
  setProperty("controlId", controlId);
}

void KeyForwardEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
      // Accepting the key keeps it from travelling on to the parent, where Enter or Esc could
      // close a dialog.
      event->accept();
      emit KeyPassed(event->key(), controlId_);
      return;
    default:
      OptionEdit::keyPressEvent(event);
  }
}

void KeyForwardEdit::wheelEvent(QWheelEvent* event) {
  const QPoint angle = event->angleDelta();
  // A purely horizontal turn counts by its x; otherwise y decides.
  const int delta = angle.y() != 0 ? angle.y() : angle.x();
  if (delta != 0) emit WheelPassed(delta, controlId_);
  // A line edit has no use for the wheel; it goes no further.
  event->accept();
}

}  // namespace lumaro
