#include "ui/LongWorkLoop.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QWidget>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

namespace lumaro {

namespace {

int runningCount = 0;

// Events that carry the user's input; all are dropped while work runs.
bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool LongWorkLoop::Running() { return runningCount > 0; }

FrameServices::WorkEnd LongWorkLoop::Run(const std::function<void(const WorkStop& stop)>& work) {
  LongWorkLoop loop;
  if (Running() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
    work(loop.stop_);
    return FrameServices::WorkEnd::Finished;
  }
  return loop.RunOnWorker(work);
}

FrameServices::WorkEnd LongWorkLoop::RunOnWorker(const std::function<void(const WorkStop& stop)>& work) {
  ++runningCount;
  modalAtStart_ = QApplication::activeModalWidget();
  qApp->installEventFilter(this);
  struct Leave {
    LongWorkLoop* loop;
    ~Leave() {
      qApp->removeEventFilter(loop);
      --runningCount;
      // Views that skipped part of their picture while the work ran draw it now.
      for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) window->update();
    }
  } leave{this};

  // One pass over what is pending, so that the dialog or question just closed
  // goes from the screen, and what lay under it repaints, before the work
  // starts. Input that arrives meanwhile waits, and the filter drops it.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

  QEventLoop events;
  std::atomic<bool> done{false};
  std::exception_ptr failure;
  std::thread worker;
  try {
    worker = std::thread([&] {
      try {
        work(stop_);
      } catch (...) {
        failure = std::current_exception();
      }
      done.store(true, std::memory_order_release);
      QMetaObject::invokeMethod(&events, [&events] { events.quit(); }, Qt::QueuedConnection);
    });
  } catch (const std::system_error&) {
    // No thread to be had: the work runs here, without painting meanwhile.
    work(stop_);
    return stop_.Wanted() ? FrameServices::WorkEnd::Stopped : FrameServices::WorkEnd::Finished;
  }
  // exec() returns at once once the application is quitting; the join then
  // simply waits for the work.
  while (!done.load(std::memory_order_acquire) && events.exec() == 0) {
  }
  worker.join();
  // The quit posted by the worker may still be pending when exec() returned
  // for another reason; it is delivered to the loop object, gone with this call.
  QCoreApplication::removePostedEvents(&events);
  if (failure) std::rethrow_exception(failure);
  return stop_.Wanted() ? FrameServices::WorkEnd::Stopped : FrameServices::WorkEnd::Finished;
}

bool LongWorkLoop::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (!IsUserInput(type)) return QObject::eventFilter(watched, event);
  // A message box the work asked for takes its own input; Qt's modality keeps
  // the other windows from it.
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal != modalAtStart_) return QObject::eventFilter(watched, event);
  if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    stop_.Request();
    event->accept();
  }
  return true;
}

}  // namespace lumaro
