/*
 * Turns mouse positions on a Levels bar into thumb values. A press chooses a thumb and a drag
 * keeps moving it, both through Move, which clamps to 0-255. On the input bar a ratio ties the
 * middle thumb to the other two: moving the middle sets the ratio, moving black or white applies
 * it.
 */
#include "adjust/LevelThumbs.h"

#include <algorithm>
#include <cstdlib>

namespace lumaro {

LevelThumbs::LevelThumbs(bool input) : input_(input) {}

LevelThumbs::Thumb LevelThumbs::Pick(int value) const {
  const int toBlack = std::abs(value - values_[kBlack]);
  const int toWhite = std::abs(value - values_[kWhite]);
  if (input_) {
    const int toMiddle = std::abs(value - values_[kMiddle]);
    if (toMiddle < toBlack && toMiddle < toWhite) return kMiddle;
  }
  return toWhite < toBlack ? kWhite : kBlack;
}

bool LevelThumbs::Press(int value) {
  picked_ = Pick(std::clamp(value, 0, 255));
  return Move(picked_, value);
}

bool LevelThumbs::Drag(int value) { return picked_ != kNone && Move(picked_, value); }

// The middle thumb lies black + (white - black) x r, strictly between them.
bool LevelThumbs::MiddleFits(int black, int white) const {
  const int middle = black + static_cast<int>((white - black) * ratio_);
  return black <= middle - 1 && middle + 1 <= white;
}

bool LevelThumbs::Move(Thumb thumb, int value) {
  value = std::clamp(value, 0, 255);
  const int before[3] = {values_[0], values_[1], values_[2]};
  if (!input_) {
    values_[thumb] = value;
  } else if (thumb == kMiddle) {
    const int black = values_[kBlack], white = values_[kWhite];
    // Moves of black and white keep them at least 2 apart, so these bounds are never reversed.
    values_[kMiddle] = std::clamp(value, black + 1, white - 1);
    ratio_ = static_cast<double>(values_[kMiddle] - black) / (white - black);
  } else {
    // Black and white stop where the middle thumb, which follows them, would
    // no longer fit strictly between them.
    const int white = values_[kWhite], black = values_[kBlack];
    if (thumb == kBlack) {
      // With the middle at 25 in 0-255 the ratio is about 0.098; black dragged to 255 starts at
      // 253 and steps down to 244, where 11 x 0.098 truncates to 1 and the middle lands on 245.
      int v = std::min(value, white - 2);
      while (v > 0 && !MiddleFits(v, white)) --v;
      if (MiddleFits(v, white)) values_[kBlack] = v;
    } else {
      int v = std::max(value, black + 2);
      while (v < 255 && !MiddleFits(black, v)) ++v;
      if (MiddleFits(black, v)) values_[kWhite] = v;
    }
    FollowMiddle();
  }
  return before[0] != values_[0] || before[1] != values_[1] || before[2] != values_[2];
}

void LevelThumbs::FollowMiddle() {
  values_[kMiddle] = values_[kBlack] + static_cast<int>((values_[kWhite] - values_[kBlack]) * ratio_);
}

double LevelThumbs::DisplayedGamma() const {
  // Ratio 0.75 gives 0.5 and ratio 0.25 gives 5.5; the band from 0.49 to 0.51 reads as exactly 1.
  if (ratio_ > 0.51) return 2 * (1 - ratio_);
  if (ratio_ < 0.49) return 1 + 18 * (0.5 - ratio_);
  return 1.0;
}

LevelsSettings LevelsFromThumbs(const LevelThumbs& input, const LevelThumbs& output) {
  return {input.Value(LevelThumbs::kBlack), input.Value(LevelThumbs::kMiddle), input.Value(LevelThumbs::kWhite),
          output.Value(LevelThumbs::kBlack), output.Value(LevelThumbs::kWhite)};
}

}  // namespace lumaro
