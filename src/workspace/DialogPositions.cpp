/*
 * Chooses where a dialog opens, from the corner stored for its id or else a default near the
 * middle of the screen.
 */
#include "workspace/DialogPositions.h"

namespace lumaro {

DialogCorner DialogPositions::Place(int dialogId, int width, int height, int screenWidth, int screenHeight) const {
  constexpr int kMargin = 100;
  const auto found = corners_.find(dialogId);
  // A stored (0, 0) counts as nothing remembered.
  if (found != corners_.end() && !(found->second == DialogCorner{})) {
    const DialogCorner c = found->second;
    const bool meets = c.x < screenWidth - kMargin && c.x + width > kMargin && c.y < screenHeight - kMargin &&
                       c.y + height > kMargin;
    if (meets) return c;
  }
  return {screenWidth / 2, screenHeight / 2 + 100};
}

}  // namespace lumaro
