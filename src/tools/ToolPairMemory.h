#pragma once
// The letters that choose tools. Seven letters are shared by two tools each;
// for each pair the memory holds the member the next press of the letter
// chooses, so a letter first returns to the member last used and each
// further press alternates.
#include <array>

namespace lumaro {

struct ToolPair {
  char letter;
  int first;
  int second;
};

class ToolPairMemory {
 public:
  ToolPairMemory();
  // The tool a letter (upper or lower case) chooses now, and the memory
  // moves on; 0 when the letter chooses no tool.
  int ToolForLetter(char letter);
  // Called when the current tool changes: a pair that loses its member
  // remembers it.
  void ToolChanged(int oldTool, int newTool);
  // The member a pair's letter chooses next (0 for no pair).
  int Remembered(char letter) const;

 private:
  static constexpr int kPairs = 7;
  std::array<int, kPairs> remembered_;
};

}  // namespace lumaro
