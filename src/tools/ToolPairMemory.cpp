/*
 * Remembers, for each letter shared by two tools, which one the next press chooses. The
 * constructor starts each pair at its first tool, ToolForLetter alternates, and ToolChanged
 * corrects the memory when the user leaves the pair.
 */
#include "tools/ToolPairMemory.h"

#include <cctype>

#include "tools/ToolDescriptors.h"

namespace lumaro {
namespace {

// The tools a letter chooses, in the table's order (0 where there is none).
struct LetterTools {
  int first = 0;
  int second = 0;
  bool IsPair() const { return second != 0; }
};

LetterTools ToolsOfLetter(char letter) {
  LetterTools tools;
  for (const ToolDescriptor& tool : ToolDescriptors()) {
    // Tools without a letter carry 0 and must not be grouped together. A letter may have two tools
    // at most, since a third would overwrite the second.
    if (letter == 0 || tool.letter != letter) continue;
    (tools.first == 0 ? tools.first : tools.second) = tool.id;
  }
  return tools;
}

// The index of an upper-case letter, -1 for anything else.
int LetterIndex(char letter) { return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1; }

char Upper(char letter) { return static_cast<char>(std::toupper(static_cast<unsigned char>(letter))); }

}  // namespace

ToolPairMemory::ToolPairMemory() {
  for (const ToolDescriptor& tool : ToolDescriptors()) {
    const int index = LetterIndex(tool.letter);
    if (index >= 0 && remembered_[index] == 0 && ToolsOfLetter(tool.letter).IsPair()) remembered_[index] = tool.id;
  }
}

int ToolPairMemory::ToolForLetter(char letter) {
  letter = Upper(letter);
  const LetterTools tools = ToolsOfLetter(letter);
  if (!tools.IsPair()) return tools.first;
  // The index is used unchecked, so the letter of a pair must be A to Z.
  int& remembered = remembered_[LetterIndex(letter)];
  const int chosen = remembered;
  remembered = chosen == tools.first ? tools.second : tools.first;
  return chosen;
}

void ToolPairMemory::ToolChanged(int oldTool, int newTool) {
  const char letter = DescribeTool(oldTool).letter;
  const int index = LetterIndex(letter);
  if (index < 0 || remembered_[index] == 0) return;
  // Leaving for another letter stores the tool just left: after rectangle, ellipse, then brush, M
  // returns to the ellipse.
  if (DescribeTool(newTool).letter != letter) remembered_[index] = oldTool;
}

}  // namespace lumaro
