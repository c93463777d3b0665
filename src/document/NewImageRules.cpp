/*
 * Keeps one set of field values that presets, typed text and unit choices all write to, and turns
 * it into whole pixels and pixels per metre. The Leave and Choose methods ignore input they refuse
 * and keep the old value. Compute runs Convert on the fields, checks the result and resets the
 * fields when it fails; AddPreset passes the same check before it stores a copy.
 */
#include "document/NewImageRules.h"

#include <cmath>

#include "platform/MessagePrompt.h"

namespace lumaro {
namespace {

constexpr int kMaxUserPresets = 100;

QString Fixed(double value, int decimals) { return QString::asprintf(decimals == 0 ? "%0.0f" : "%0.2f", value); }

PresetItem Item(const char* label, double w, double h, int unit, double resolution) {
  return {QString::fromUtf8(label), PresetValues{w, h, unit, resolution, kPerInch}};
}

PresetItem Separator() { return {QStringLiteral("————————"), std::nullopt}; }

}  // namespace

QStringList NewImageRules::SizeUnitTexts() {
  return {QStringLiteral("厘米"), QStringLiteral("英寸"), QStringLiteral("像素")};
}

QStringList NewImageRules::ResolutionUnitTexts() { return {QStringLiteral("像素/英寸"), QStringLiteral("像素/厘米")}; }

// Separators take up an index too: 8.9 x 12.7 stands at 9, the value of kDefaultBuiltIn, so adding
// or removing an item above it means changing that constant.
const std::vector<PresetItem>& NewImageRules::BuiltInPresets() {
  static const std::vector<PresetItem> presets = {
      Item("640 x 480  (像素)", 640, 480, kUnitPixels, 72),
      Item("800 x 600  (像素)", 800, 600, kUnitPixels, 72),
      Item("1024 x 768  (像素)", 1024, 768, kUnitPixels, 72),
      Separator(),
      Item("2 x 3  (英寸)", 2, 3, kUnitInches, 300),
      Item("4 x 6  (英寸)", 4, 6, kUnitInches, 300),
      Item("5 x 7  (英寸)", 5, 7, kUnitInches, 300),
      Item("8 x 10  (英寸)", 8, 10, kUnitInches, 300),
      Separator(),
      Item("8.9 x 12.7  (厘米)", 8.9, 12.7, kUnitCentimetres, 400),
      Item("10.2 x 15.2  (厘米)", 10.2, 15.2, kUnitCentimetres, 400),
      Separator(),
      Item("A4  (21 x 29.7 厘米)", 21, 29.7, kUnitCentimetres, 300),
      Item("A3  (29.7 x 42 厘米)", 29.7, 42, kUnitCentimetres, 300),
      Item("B5  (17.6 x 25 厘米)", 17.6, 25, kUnitCentimetres, 300),
      Item("B4  (25 x 35.3 厘米)", 25, 35.3, kUnitCentimetres, 300),
      Item("B3  (35.3 x 50 厘米)", 35.3, 50, kUnitCentimetres, 250),
  };
  return presets;
}

PresetValues NewImageRules::Defaults() { return PresetValues{8.9, 12.7, kUnitCentimetres, 300, kPerInch}; }

QString NewImageRules::PresetLabel(const PresetValues& v) {
  switch (v.sizeUnit) {
    case kUnitInches:
      return QString::asprintf("%0.2f x %0.2f  ", v.width, v.height) + QStringLiteral("(英寸)");
    case kUnitPixels:
      return QString::asprintf("%0.0f x %0.0f  ", v.width, v.height) + QStringLiteral("(像素)");
    // An unknown unit counts as centimetres, as it does in Convert, so label and size agree.
    default:
      return QString::asprintf("%0.2f x %0.2f  ", v.width, v.height) + QStringLiteral("(厘米)");
  }
}

NewImageRules::NewImageRules(bool installed, std::vector<PresetValues> userPresets)
    : installed_(installed), fields_(Defaults()) {
  for (const PresetValues& values : userPresets) {
    // Presets without a size are dropped, so indexes into user_ can differ from those of the list
    // passed in.
    if (values.width == 0 || values.height == 0) continue;
    user_.push_back({PresetLabel(values), values});
  }
}

QString NewImageRules::WidthText() const { return Fixed(fields_.width, presetPixels_ ? 0 : 2); }
QString NewImageRules::HeightText() const { return Fixed(fields_.height, presetPixels_ ? 0 : 2); }
QString NewImageRules::ResolutionText() const { return Fixed(fields_.resolution, 0); }

bool NewImageRules::ParseNumber(const QString& text, double& value) {
  bool ok = false;
  const double parsed = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

// The range applies to the bare number, whatever the unit: 0.1 is taken, 10100 is not. The flag is
// cleared even when the text is refused, so leaving the field after the 640 x 480 preset shows
// 640.00.
void NewImageRules::LeaveWidth(const QString& text) {
  double value = 0;
  if (ParseNumber(text, value) && value >= 0.1 && value < 10100) fields_.width = value;
  presetPixels_ = false;
}

void NewImageRules::LeaveHeight(const QString& text) {
  double value = 0;
  if (ParseNumber(text, value) && value >= 0.1 && value < 10100) fields_.height = value;
  presetPixels_ = false;
}

void NewImageRules::LeaveResolution(const QString& text) {
  double value = 0;
  if (ParseNumber(text, value) && value >= 1 && value < 2000) fields_.resolution = value;
}

void NewImageRules::ChooseSizeUnit(int unit) {
  if (unit >= kUnitCentimetres && unit <= kUnitPixels) fields_.sizeUnit = unit;
}

void NewImageRules::ChooseResolutionUnit(int unit) {
  if (unit == kPerInch || unit == kPerCentimetre) fields_.resolutionUnit = unit;
}

void NewImageRules::ChooseBuiltIn(int index) {
  const auto& presets = BuiltInPresets();
  if (index < 0 || index >= int(presets.size()) || !presets[size_t(index)].values) return;
  fields_ = *presets[size_t(index)].values;
  // ChooseSizeUnit does not touch this flag, so the number of decimals follows the preset until a
  // side is edited.
  presetPixels_ = fields_.sizeUnit == kUnitPixels;
}

void NewImageRules::ChooseUser(int index) {
  if (index < 0 || index >= int(user_.size()) || !user_[size_t(index)].values) return;
  fields_ = *user_[size_t(index)].values;
  presetPixels_ = fields_.sizeUnit == kUnitPixels;
}

// Everything goes through pixels per metre. The defaults, 8.9 x 12.7 cm at 300 per inch, give r =
// 11811.02, so the width is 11811.02 x 8.9 x 0.01 = 1051.18, rounded to 1051, and the height is
// 1500. Sizes in pixels ignore the resolution.
NewImageSize NewImageRules::Convert(const PresetValues& v) {
  const double r = v.resolutionUnit == kPerCentimetre ? v.resolution * 100.0 : v.resolution * 39.37007874015747;
  auto pixels = [&](double length) {
    switch (v.sizeUnit) {
      case kUnitInches:
        return r * length * 0.0254;
      case kUnitPixels:
        return length;
      default:
        return r * length * 0.01;
    }
  };
  // Values that do not fit an int (only a damaged preset can hold them) count as 0, which the
  // caller refuses as bad parameters.
  auto rounded = [](double value) {
    // The range is tested before the cast because converting a double that does not fit an int is
    // undefined.
    const double f = std::floor(value + 0.5);
    return std::isfinite(f) && f > -2147483648.0 && f < 2147483647.0 ? int(f) : 0;
  };
  return {rounded(pixels(v.width)), rounded(pixels(v.height)), rounded(r)};
}

std::optional<NewImageSize> NewImageRules::Compute() {
  const NewImageSize size = Convert(fields_);
  const char* message = nullptr;
  // The product is taken in 64 bits, since 60000 x 60000 does not fit an int. Exactly 20,000,000
  // pixels still pass.
  if (size.resolution < 0 || size.width <= 0 || size.height <= 0)
    message = "参数设置不正确!";
  else if (int64_t(size.width) * int64_t(size.height) >= 20000001)
    message = "新图像不能超过2千万像素!";
  if (message) {
    ShowMessage(QString::fromUtf8(message));
    fields_ = Defaults();
    presetPixels_ = false;
    return std::nullopt;
  }
  return size;
}

int NewImageRules::AddPreset() {
  if (!installed_) {
    ShowMessage(QStringLiteral("需要先安装Lumaro, 然后才能添加预置尺寸!"));
    return -1;
  }
  // Only the check and its message matter here; on failure Compute has already put the fields back
  // to their defaults.
  if (!Compute()) return -1;
  user_.push_back({PresetLabel(fields_), fields_});
  return int(user_.size()) - 1;
}

void NewImageRules::RemovePreset(int index) {
  if (index < 0 || index >= int(user_.size())) return;
  user_.erase(user_.begin() + index);
}

std::vector<PresetValues> NewImageRules::PresetsToWrite() const {
  std::vector<PresetValues> out;
  for (const PresetItem& item : user_) {
    if (!item.values) continue;
    if (int(out.size()) == kMaxUserPresets) break;
    out.push_back(*item.values);
  }
  return out;
}

// Adds the side limit that Compute does not test: 10050 x 100 passes there but fails here, while
// 5000 x 4000 just fits.
bool NewImageWithinLimits(int width, int height) {
  return int64_t(width) * int64_t(height) <= 20000000 && width <= 10000 && height <= 10000;
}

QString NewImageLimitMessage() { return QStringLiteral("图像不能超过2千万像素,或者长宽边长不能超过10000像素!"); }

}  // namespace lumaro
