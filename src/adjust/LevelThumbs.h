#pragma once
// The thumbs of a Levels bar and how the mouse moves them. The input bar has
// black, middle and white thumbs and the middle ratio r; the output bar has
// black and white thumbs only, in any order. Values run from 0 to 255.
#include "adjust/ImageProcessor.h"

namespace lumaro {

class LevelThumbs {
 public:
  enum Thumb { kBlack = 0, kMiddle = 1, kWhite = 2, kNone = -1 };

  // The input bar (0, 127, 255, r = 0.5) or the output bar (0, 255).
  explicit LevelThumbs(bool input);

  bool IsInput() const { return input_; }
  int Value(Thumb thumb) const { return values_[thumb]; }
  double Ratio() const { return ratio_; }
  Thumb Picked() const { return picked_; }

  // The thumb a press at value picks: the middle one when it is nearer than
  // both others, else white when nearer than black, else black.
  Thumb Pick(int value) const;
  // A press picks a thumb and moves it there; a drag moves the picked thumb;
  // a release lets it go. True when a value changed.
  bool Press(int value);
  bool Drag(int value);
  void Release() { picked_ = kNone; }

  // The gamma the input bar's middle box shows (not used in the table).
  double DisplayedGamma() const;

 private:
  bool Move(Thumb thumb, int value);
  void FollowMiddle();
  bool MiddleFits(int black, int white) const;

  bool input_;
  int values_[3] = {0, 127, 255};
  double ratio_ = 0.5;
  Thumb picked_ = kNone;
};

// The Levels settings of an input and an output bar.
LevelsSettings LevelsFromThumbs(const LevelThumbs& input, const LevelThumbs& output);

}  // namespace lumaro
