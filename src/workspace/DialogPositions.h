#pragma once
// Where the adjustment and filter dialogs open: each dialog type remembers
// the top-left corner it was last closed at.
#include <map>

namespace lumaro {

struct DialogCorner {
  int x = 0;
  int y = 0;
  bool operator==(const DialogCorner&) const = default;
};

class DialogPositions {
 public:
  // The corner a dialog of this size opens at on a screen of this size: the
  // remembered one when there is one and the dialog there meets the screen
  // shrunk by 100 pixels on every side; otherwise (screen width / 2, screen
  // height / 2 + 100).
  DialogCorner Place(int dialogId, int width, int height, int screenWidth, int screenHeight) const;
  // Remembered when the dialog closes by OK or Cancel.
  void Remember(int dialogId, DialogCorner corner) { corners_[dialogId] = corner; }

 private:
  std::map<int, DialogCorner> corners_;
};

}  // namespace lumaro
