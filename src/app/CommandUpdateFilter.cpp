/*
 * Calls the update callback from an event filter on the application object: immediately on
 * ShortcutOverride, but through a zero-delay timer after a mouse release. The pending_ flag merges
 * releases that arrive before the timer fires into one update, and the events themselves are
 * passed on.
 */
#include "app/CommandUpdateFilter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace lumaro {

CommandUpdateFilter::CommandUpdateFilter(std::function<void()> update, QObject* parent)
    : QObject(parent), update_(std::move(update)) {
  QCoreApplication::instance()->installEventFilter(this);
}

CommandUpdateFilter::~CommandUpdateFilter() { QCoreApplication::instance()->removeEventFilter(this); }

bool CommandUpdateFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    update_();
  } else if (event->type() == QEvent::MouseButtonRelease && !pending_) {
    // After the release has done its work.
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
      pending_ = false;
      update_();
    });
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace lumaro
