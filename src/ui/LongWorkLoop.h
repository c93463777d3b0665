#pragma once
// Long pixel work on a worker thread while this thread goes on painting.
//
// Run() starts the work on a thread of its own and meanwhile runs a local
// event loop on the user-interface thread: windows repaint, timers and queued
// calls (the progress, tiles of the view) are served, and the user's input is
// thrown away, as the wait cursor says, except Esc, which asks the work to
// stop, and the input of a message box the work itself asks for.
//
// Whatever runs from this loop runs in the middle of a command: a timer or
// queued call that would change a document, a layer list or the scratch store
// must first check Running() and wait for a later turn.
#include <QObject>
#include <QPointer>
#include <functional>

#include "platform/FrameServices.h"
#include "pixel/WorkStop.h"

class QWidget;

namespace lumaro {

class LongWorkLoop : public QObject {
 public:
  // Runs work to its end. Stopped when Esc was pressed at any moment before
  // it ended (the work may have seen the request between rows, or not).
  // Runs it inline, at once, without a QApplication or when a run is already
  // in progress. An exception of the work is thrown again here.
  static FrameServices::WorkEnd Run(const std::function<void(const WorkStop& stop)>& work);
  // True while a Run is in progress (user-interface thread).
  static bool Running();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  LongWorkLoop() = default;
  FrameServices::WorkEnd RunOnWorker(const std::function<void(const WorkStop& stop)>& work);

  WorkStop stop_;
  QPointer<QWidget> modalAtStart_;
};

}  // namespace lumaro
