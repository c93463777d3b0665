#pragma once
// The status bar of the main frame: six panes (the status text 150 pixels
// wide, the hint 380, a stretching pane of 200, then the caps, num and scroll
// lock indicators) and the progress bar laid over it at (545, 2)-(710, 18).
// It is the FrameServices of the window system; calls from other threads are
// carried over to the GUI thread.
#include <QObject>
#include <array>

#include "platform/FrameServices.h"

class QLabel;
class QProgressBar;
class QStatusBar;

namespace lumaro {

class StatusBarPanel : public QObject, public FrameServices {
  Q_OBJECT

 public:
  static constexpr int kPaneCount = 6;
  static constexpr std::array<int, 3> kPaneWidths = {150, 380, 200};

  explicit StatusBarPanel(QStatusBar* bar);

  void SetStatusText(const QString& text) override;
  void SetHintText(const QString& text) override;
  void BeginProgress(int total) override;
  void StepProgress() override;
  void EndProgress() override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  // On a worker thread while the windows keep painting (LongWorkLoop).
  WorkEnd RunLongWork(const std::function<void(const WorkStop& stop)>& work) override;

  QLabel* Pane(int index) const { return panes_[index]; }
  QProgressBar* Progress() const { return progress_; }
  int ProgressTotal() const { return total_; }
  int ProgressCount() const { return count_; }

 private:
  // Runs work now on the GUI thread, or queues it there from another thread.
  template <typename Work>
  void OnGuiThread(Work work);

  std::array<QLabel*, kPaneCount> panes_{};
  QProgressBar* progress_ = nullptr;
  int total_ = 0;
  int count_ = 0;
};

}  // namespace lumaro
