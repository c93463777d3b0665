/*
 * Turns a prompt request into a modal message box and returns the answer code of the button
 * pressed. Ask picks the route: without a QApplication the request goes to a console prompt, on
 * the GUI thread the box opens directly, and from another thread the call is carried to the GUI
 * thread while the caller blocks. ShowBox works from one table that ties a Qt button to its label
 * and its answer code.
 */
#include "ui/QtMessagePrompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <atomic>
#include <vector>

namespace lumaro {
namespace {

QMessageBox::Icon BoxIcon(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::None: return QMessageBox::NoIcon;
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Error: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

int QtMessagePrompt::ShowBox(const PromptRequest& request) {
  QMessageBox box(BoxIcon(request.icon), request.title, request.text, QMessageBox::NoButton,
                  QApplication::activeWindow());
  struct Choice {
    QMessageBox::StandardButton button;
    const char16_t* text;
    int answer;
  };
  // The order counts: the first entry becomes the default button, so a button set must fill this
  // list before front() is called below.
  std::vector<Choice> choices;
  switch (request.buttons) {
    case PromptButtons::Ok: choices = {{QMessageBox::Ok, u"确定", kAnswerOk}}; break;
    case PromptButtons::OkCancel:
      choices = {{QMessageBox::Ok, u"确定", kAnswerOk}, {QMessageBox::Cancel, u"取消", kAnswerCancel}};
      break;
    case PromptButtons::YesNo:
      choices = {{QMessageBox::Yes, u"是(&Y)", kAnswerYes}, {QMessageBox::No, u"否(&N)", kAnswerNo}};
      break;
    case PromptButtons::YesNoCancel:
      choices = {{QMessageBox::Yes, u"是(&Y)", kAnswerYes},
                 {QMessageBox::No, u"否(&N)", kAnswerNo},
                 {QMessageBox::Cancel, u"取消", kAnswerCancel}};
      break;
  }
  // The standard button keeps its identity for the lookup after exec(); just its label is
  // replaced.
  for (const Choice& choice : choices) box.addButton(choice.button)->setText(QString::fromUtf16(choice.text));
  box.setDefaultButton(choices.front().button);
  const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
  for (const Choice& choice : choices)
    if (choice.button == pressed) return choice.answer;
  // Closed without a button: Cancel where there is one, else No, else OK.
  if (request.buttons == PromptButtons::YesNo) return kAnswerNo;
  return request.buttons == PromptButtons::Ok ? kAnswerOk : kAnswerCancel;
}

int QtMessagePrompt::Ask(const PromptRequest& request) {
  QCoreApplication* app = QCoreApplication::instance();
  // A plain QCoreApplication cannot show widgets, so it takes the console route too.
  if (!app || !qobject_cast<QApplication*>(app)) {
    ConsolePrompt console;
    return console.Ask(request);
  }
  if (QThread::currentThread() == app->thread()) return ShowBox(request);
  // The blocking call orders the write before the read; the atomic says so to
  // the thread checker, which does not see inside the toolkit's semaphore.
  std::atomic<int> answer{kAnswerCancel};
  // Capturing locals by reference works because the call returns after the box has been answered.
  // The GUI thread must be processing events; if it were waiting for this thread, both would hang.
  QMetaObject::invokeMethod(app, [&answer, &request] { answer.store(ShowBox(request)); },
                            Qt::BlockingQueuedConnection);
  return answer.load();
}

}  // namespace lumaro
