#pragma once
// What the core asks of the main frame: status-bar texts, the progress bar and
// the wait cursor. The window system provides the real one; the default does
// nothing, so the core also runs without windows.
#include <QString>
#include <functional>

#include "pixel/WorkStop.h"

namespace lumaro {

class FrameServices {
 public:
  virtual ~FrameServices() = default;
  virtual void SetStatusText(const QString& text) { (void)text; }
  virtual void SetHintText(const QString& text) { (void)text; }
  virtual void BeginProgress(int total) { (void)total; }
  virtual void StepProgress() {}
  virtual void EndProgress() {}
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}

  enum class WorkEnd { Finished, Stopped };
  // Runs work that only computes pixels: it touches no window, no layer list
  // and no history, and takes or frees no block of the scratch store (its
  // caller does all that before and after). The window system runs it on a
  // worker thread while its windows keep painting, and Esc asks it to stop;
  // this default runs it here, at once, and never stops it.
  virtual WorkEnd RunLongWork(const std::function<void(const WorkStop& stop)>& work) {
    const WorkStop none;
    work(none);
    return WorkEnd::Finished;
  }
};

// Shows the wait cursor for as long as it lives.
class WaitCursor {
 public:
  explicit WaitCursor(FrameServices& frame) : frame_(frame) { frame_.BeginWaitCursor(); }
  ~WaitCursor() { frame_.EndWaitCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  FrameServices& frame_;
};

}  // namespace lumaro
