#pragma once
// Every message the user sees goes through one prompt: the exact text, a title,
// an icon and the buttons. The window system installs a prompt that shows a
// message box; tests install a scripted one; without either, messages go to
// standard error and take the default answer.
#include <QString>

namespace lumaro {

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptIcon { None, Information, Warning, Error, Question };

// Answers keep the numbering of the classic message-box results.
enum PromptAnswer : int { kAnswerOk = 1, kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7 };

struct PromptRequest {
  QString text;
  QString title;
  PromptIcon icon = PromptIcon::Warning;
  PromptButtons buttons = PromptButtons::Ok;
};

class MessagePrompt {
 public:
  virtual ~MessagePrompt() = default;
  virtual int Ask(const PromptRequest& request) = 0;
};

// The title every message box carries unless a caller names another.
QString DefaultPromptTitle();

// The prompt in force. Never null.
MessagePrompt& CurrentPrompt();
// Installs a prompt (not owned); nullptr restores the console prompt.
void InstallPrompt(MessagePrompt* prompt);

// Shows a message and returns the answer.
int ShowMessage(const QString& text, PromptIcon icon = PromptIcon::Warning,
                PromptButtons buttons = PromptButtons::Ok, const QString& title = QString());

// "程序内部出现错误! " followed by the four-digit code of the place that found it.
void ShowInternalError(int code);

// The console prompt: prints to standard error and answers with the default
// answer of the buttons (Ok, Yes), or with the answer set here.
class ConsolePrompt : public MessagePrompt {
 public:
  int Ask(const PromptRequest& request) override;
  void SetAnswerForQuestions(int answer) { questionAnswer_ = answer; }

 private:
  int questionAnswer_ = kAnswerYes;
};

}  // namespace lumaro
