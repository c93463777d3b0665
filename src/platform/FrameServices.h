#pragma once
// What the core asks of the main frame: status-bar texts, the progress bar and
// the wait cursor. The window system provides the real one; the default does
// nothing, so the core also runs without windows.
#include <QString>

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
