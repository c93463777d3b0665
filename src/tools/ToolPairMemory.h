#pragma once
// The letters that choose tools (ToolDescriptors.h). A letter shared by two
// tools forms a pair; for each pair the memory holds the member the next
// press of the letter chooses, so a letter first returns to the member last
// used and each further press alternates.
#include <array>

namespace lumaro {

class ToolPairMemory {
 public:
  ToolPairMemory();
  // The tool a letter (upper or lower case) chooses now, and the memory
  // moves on; 0 when the letter chooses no tool.
  int ToolForLetter(char letter);
  // Called when the current tool changes: a pair that loses its member
  // remembers it.
  void ToolChanged(int oldTool, int newTool);

 private:
  // By letter A..Z: the member the letter chooses next; 0 for a letter of no pair.
  std::array<int, 26> remembered_{};
};

}  // namespace lumaro
