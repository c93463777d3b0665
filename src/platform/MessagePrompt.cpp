/*
 * Routes every message through one replaceable prompt: ShowMessage packs its arguments into a
 * request and gives it to the prompt CurrentPrompt finds in an atomic pointer, or to the console
 * prompt when that is null. The release store and acquire load let one thread install a fully
 * built prompt that another thread then uses. The pointer is not owned, so an installed prompt
 * must stay alive until it is replaced.
 */
#include "platform/MessagePrompt.h"

#include <atomic>
#include <cstdio>

namespace lumaro {
namespace {

ConsolePrompt& TheConsolePrompt() {
  static ConsolePrompt prompt;
  return prompt;
}

std::atomic<MessagePrompt*> installedPrompt{nullptr};

}  // namespace

QString DefaultPromptTitle() { return QStringLiteral("Lumaro"); }

MessagePrompt& CurrentPrompt() {
  MessagePrompt* prompt = installedPrompt.load(std::memory_order_acquire);
  return prompt ? *prompt : TheConsolePrompt();
}

void InstallPrompt(MessagePrompt* prompt) { installedPrompt.store(prompt, std::memory_order_release); }

int ShowMessage(const QString& text, PromptIcon icon, PromptButtons buttons, const QString& title) {
  PromptRequest request;
  request.text = text;
  request.title = title.isEmpty() ? DefaultPromptTitle() : title;
  request.icon = icon;
  request.buttons = buttons;
  return CurrentPrompt().Ask(request);
}

void ShowInternalError(int code) {
  ShowMessage(QStringLiteral("程序内部出现错误! ") + QString::number(code), PromptIcon::Error);
}

int ConsolePrompt::Ask(const PromptRequest& request) {
  const QByteArray text = request.text.toUtf8();
  std::fprintf(stderr, "%s\n", text.constData());
  switch (request.buttons) {
    case PromptButtons::Ok:
      return kAnswerOk;
    case PromptButtons::OkCancel:
      // The one stored answer is translated to a button this set has: No counts as Cancel, and the
      // default Yes becomes Ok.
      return questionAnswer_ == kAnswerNo || questionAnswer_ == kAnswerCancel ? kAnswerCancel : kAnswerOk;
    case PromptButtons::YesNo:
      return questionAnswer_ == kAnswerCancel ? kAnswerNo : (questionAnswer_ == kAnswerNo ? kAnswerNo : kAnswerYes);
    case PromptButtons::YesNoCancel:
      return questionAnswer_;
  }
  return kAnswerOk;
}

}  // namespace lumaro
