/*
 * Installs itself as the prompt while it lives. The destructor installs null instead of restoring
 * an earlier prompt, so lifetimes should not overlap. Ask records the request before it picks an
 * answer.
 */
#pragma once
// A prompt for tests: records every message and answers from a plan.
#include <deque>
#include <ostream>
#include <vector>

#include "platform/MessagePrompt.h"

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace lumaro::testing {

class ScriptedPrompt : public MessagePrompt {
 public:
  ScriptedPrompt() { InstallPrompt(this); }
  ~ScriptedPrompt() override { InstallPrompt(nullptr); }

  int Ask(const PromptRequest& request) override {
    requests.push_back(request);
    texts.push_back(request.text);
    // With no plan left, prompts that have an OK button get kAnswerOk, others kAnswerYes.
    if (answers.empty()) return request.buttons == PromptButtons::Ok || request.buttons == PromptButtons::OkCancel ? kAnswerOk : kAnswerYes;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void Plan(int answer) { answers.push_back(answer); }
  // Forgets what was recorded but keeps answers still planned.
  void Reset() {
    requests.clear();
    texts.clear();
  }
  bool Saw(const QString& text) const { return texts.contains(text); }

  std::vector<PromptRequest> requests;
  QStringList texts;
  std::deque<int> answers;
};

}  // namespace lumaro::testing
