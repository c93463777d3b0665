#include "tools/ToolPairMemory.h"

#include <cctype>

#include "tools/ToolId.h"

namespace lumaro {
namespace {

constexpr ToolPair kPairTable[] = {
    {'M', kRectangleMarqueeTool, kEllipseMarqueeTool}, {'L', kLassoTool, kPolygonLassoTool},
    {'J', kHealingBrushTool, kPatchTool},              {'G', kPaintBucketTool, kGradientTool},
    {'R', kBlurTool, kSharpenTool},                    {'O', kDodgeBurnTool, kSpongeTool},
    {'I', kEyedropperTool, kMeasureTool},
};

struct LetterTool {
  char letter;
  int tool;
};
constexpr LetterTool kSingleLetters[] = {
    {'H', kHandTool}, {'V', kMoveTool},    {'C', kCropTool},         {'B', kBrushTool},       {'T', kTextTool},
    {'P', kPenTool},  {'W', kMagicWandTool}, {'E', kEraserTool}, {'S', kCloneStampTool}, {'Z', kZoomTool},
};

int PairIndex(char letter) {
  for (int i = 0; i < 7; ++i)
    if (kPairTable[i].letter == letter) return i;
  return -1;
}

}  // namespace

ToolPairMemory::ToolPairMemory() {
  for (int i = 0; i < kPairs; ++i) remembered_[i] = kPairTable[i].first;
}

int ToolPairMemory::ToolForLetter(char letter) {
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const LetterTool& single : kSingleLetters)
    if (single.letter == letter) return single.tool;
  const int index = PairIndex(letter);
  if (index < 0) return 0;
  const ToolPair& pair = kPairTable[index];
  if (remembered_[index] == pair.first) {
    remembered_[index] = pair.second;
    return pair.first;
  }
  remembered_[index] = pair.first;
  return pair.second;
}

void ToolPairMemory::ToolChanged(int oldTool, int newTool) {
  for (int i = 0; i < kPairs; ++i) {
    const ToolPair& pair = kPairTable[i];
    const bool hadOld = oldTool == pair.first || oldTool == pair.second;
    const bool hasNew = newTool == pair.first || newTool == pair.second;
    if (hadOld && !hasNew) remembered_[i] = oldTool;
  }
}

int ToolPairMemory::Remembered(char letter) const {
  const int index = PairIndex(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
  return index < 0 ? 0 : remembered_[index];
}

}  // namespace lumaro
