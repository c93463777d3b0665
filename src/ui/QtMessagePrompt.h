#pragma once
// The prompt of the window system: a modal message box with the exact text,
// title, icon and buttons. Asked from another thread, the box is shown on the
// GUI thread and the asking thread waits for the answer.
#include "platform/MessagePrompt.h"

namespace lumaro {

class QtMessagePrompt : public MessagePrompt {
 public:
  int Ask(const PromptRequest& request) override;
  // Shows the box on the calling thread, which must be the GUI thread.
  static int ShowBox(const PromptRequest& request);
};

}  // namespace lumaro
