/*
 * Shows status texts, progress and the wait cursor for code that may run on another thread. The
 * public setters wrap their work in a closure for OnGuiThread, so the widgets and the two progress
 * counters are changed on the GUI thread alone and need no lock. A progress run goes from
 * BeginProgress through StepProgress to EndProgress, and a total of 0 means that no run is active.
 */
#include "ui/StatusBarPanel.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QThread>

#include "ui/LongWorkLoop.h"

namespace lumaro {

// The bar is the parent of this object, the panes and the progress bar, and deletes them.
StatusBarPanel::StatusBarPanel(QStatusBar* bar) : QObject(bar) {
  for (int i = 0; i < kPaneCount; ++i) {
    auto* pane = new QLabel(bar);
    pane->setObjectName(QStringLiteral("pane%1").arg(i));
    pane->setFrameShape(QFrame::Panel);
    pane->setFrameShadow(QFrame::Sunken);
    if (i < 3) {
      if (i < 2)
        pane->setFixedWidth(kPaneWidths[i]);
      else
        pane->setMinimumWidth(kPaneWidths[i]);
      // Stretch 1 gives the third pane the spare width.
      bar->addWidget(pane, i == 2 ? 1 : 0);
    } else {
      // The lock-key indicators; their state is not tracked, so they stay greyed.
      static const char* const kIndicators[] = {"CAP", "NUM", "SCRL"};
      pane->setText(QString::fromLatin1(kIndicators[i - 3]));
      pane->setAlignment(Qt::AlignCenter);
      pane->setEnabled(false);
      pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(pane->text()) + 12);
      bar->addPermanentWidget(pane);
    }
    panes_[i] = pane;
  }
  // Not added to the bar's layout, so it keeps the fixed place set below; raise() puts it above
  // the panes.
  progress_ = new QProgressBar(bar);
  progress_->setObjectName(QStringLiteral("progress"));
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->setTextVisible(false);
  progress_->setGeometry(545, 2, 710 - 545, 18 - 2);
  progress_->raise();
}

template <typename Work>
void StatusBarPanel::OnGuiThread(Work work) {
  // Queued work runs after the caller has moved on, so closures must capture by value. Calls from
  // one thread keep their order.
  if (QThread::currentThread() == thread())
    work();
  else
    QMetaObject::invokeMethod(this, work, Qt::QueuedConnection);
}

void StatusBarPanel::SetStatusText(const QString& text) {
  OnGuiThread([this, text] { panes_[0]->setText(text); });
}

void StatusBarPanel::SetHintText(const QString& text) {
  OnGuiThread([this, text] { panes_[1]->setText(text); });
}

void StatusBarPanel::BeginProgress(int total) {
  OnGuiThread([this, total] {
    // Clears what an unfinished earlier run left on the bar.
    if (total_ != 0) progress_->setValue(0);
    count_ = 0;
    total_ = total > 0 ? total : 0;
  });
}

void StatusBarPanel::StepProgress() {
  OnGuiThread([this] {
    if (total_ == 0) return;
    if (count_ < total_) ++count_;
    // Widened to 64 bits so that count times 100 cannot overflow. Step 1 of 3 shows 33.
    progress_->setValue(int(int64_t{count_} * 100 / total_));
  });
}

void StatusBarPanel::EndProgress() {
  OnGuiThread([this] {
    if (total_ != 0) {
      progress_->setValue(100);
      total_ = 0;
    }
    count_ = 0;
    progress_->setValue(0);
  });
}

void StatusBarPanel::BeginWaitCursor() {
  // Qt stacks override cursors, so each call needs its own EndWaitCursor.
  OnGuiThread([] { QApplication::setOverrideCursor(Qt::WaitCursor); });
}

void StatusBarPanel::EndWaitCursor() {
  OnGuiThread([] { QApplication::restoreOverrideCursor(); });
}

FrameServices::WorkEnd StatusBarPanel::RunLongWork(const std::function<void(const WorkStop& stop)>& work) {
  return LongWorkLoop::Run(work);
}

}  // namespace lumaro
