#pragma once
// The rules of the new-image dialog (241, "新建图像"): the built-in and user
// presets, the validation of the fields, the unit conversions and what OK
// computes. The dialog only binds its widgets to this class.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lumaro {

enum SizeUnit : int { kUnitCentimetres = 0, kUnitInches = 1, kUnitPixels = 2 };
enum ResolutionUnit : int { kPerInch = 0, kPerCentimetre = 1 };

// The five values of a preset (and of the dialog's fields).
struct PresetValues {
  double width = 0;
  double height = 0;
  int sizeUnit = kUnitCentimetres;
  double resolution = 0;
  int resolutionUnit = kPerInch;
};

// One combo item: a label and, unless it is a separator, its values.
struct PresetItem {
  QString label;
  std::optional<PresetValues> values;
};

// What OK hands to the document.
struct NewImageSize {
  int width = 0;
  int height = 0;
  int resolution = 0;  // pixels per metre
};

class NewImageRules {
 public:
  static constexpr int kDialogId = 241;
  static constexpr int kUserComboId = 1078;
  static constexpr int kBuiltInComboId = 1081;
  static constexpr int kWidthId = 1007;
  static constexpr int kHeightId = 1009;
  static constexpr int kSizeUnitId = 1010;
  static constexpr int kResolutionId = 1012;
  static constexpr int kResolutionUnitId = 1013;
  static constexpr int kAddPresetId = 1079;
  static constexpr int kRemovePresetId = 1080;
  static constexpr int kDefaultBuiltIn = 9;
  static QString Caption() { return QStringLiteral("新建图像"); }
  static QStringList SizeUnitTexts();        // "厘米", "英寸", "像素"
  static QStringList ResolutionUnitTexts();  // "像素/英寸", "像素/厘米"
  static const std::vector<PresetItem>& BuiltInPresets();
  static PresetValues Defaults();
  // The label of a user preset made from values.
  static QString PresetLabel(const PresetValues& values);

  // installed: whether user presets may be added (and are read and written).
  NewImageRules(bool installed, std::vector<PresetValues> userPresets);

  // --- The fields as the dialog shows them ---
  QString WidthText() const;
  QString HeightText() const;
  QString ResolutionText() const;
  int SizeUnit() const { return fields_.sizeUnit; }
  int ResolutionUnit() const { return fields_.resolutionUnit; }
  const PresetValues& Fields() const { return fields_; }

  // --- Editing ---
  // Leaving an edit field: the text is taken when it is a number in range;
  // otherwise the previous value stays. The field is then rewritten from the
  // value (see the *Text functions).
  void LeaveWidth(const QString& text);
  void LeaveHeight(const QString& text);
  void LeaveResolution(const QString& text);
  // A unit combo choice; -1 (no selection) keeps the previous one.
  void ChooseSizeUnit(int unit);
  void ChooseResolutionUnit(int unit);
  // Copies a preset into the fields (separators change nothing).
  void ChooseBuiltIn(int index);
  void ChooseUser(int index);
  // Width and height as a preset shows them ("%0.0f" in pixels, "%0.2f" otherwise).
  bool PresetShownInPixels() const { return presetPixels_; }

  // --- Buttons ---
  // Computes the pixel size from the fields. On a bad result the message is
  // shown, the fields return to their defaults and nothing is returned.
  std::optional<NewImageSize> Compute();
  // "添加到预置": the index of the new user item, or -1.
  int AddPreset();
  // "从预置删除": removes the user item (out-of-range indexes change nothing).
  void RemovePreset(int index);
  const std::vector<PresetItem>& UserPresets() const { return user_; }
  // The values to write back (the first 100 items with data).
  std::vector<PresetValues> PresetsToWrite() const;

  // Pure conversion (no messages): the rounded resolution and pixel sizes.
  static NewImageSize Convert(const PresetValues& values);

 private:
  static bool ParseNumber(const QString& text, double& value);

  bool installed_;
  std::vector<PresetItem> user_;
  PresetValues fields_;
  bool presetPixels_ = false;
};

// The document limits of a new image: width x height <= 20,000,000 and each
// side <= 10000. Returns true when the size may be created.
bool NewImageWithinLimits(int width, int height);
QString NewImageLimitMessage();

}  // namespace lumaro
