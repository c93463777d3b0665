/*
 * Holds the constant table of tools and modes and answers lookups in it. ToolDescriptors exposes
 * the rows in order, while DescribeTool finds one by its number and falls back to an empty row.
 * Both refer to storage that lasts for the whole program, so callers may keep the result without
 * owning it.
 */
#include "tools/ToolDescriptors.h"

#include <algorithm>
#include <iterator>

namespace lumaro {
namespace {

using Cursor = ToolCursorKind;

// These two bits do more than show a panel: IsBrushFamilyTool and IsSelectionModeTool test them,
// so adding one to a row also changes how the tool is classified. The patch tool counts as a
// selection-mode tool this way.
constexpr unsigned kBrush = kBrushPanel;
constexpr unsigned kSelection = kSelectionModePanel;

// Row order matters. It is the palette's order, and among tools sharing a letter the earlier row
// is chosen first: J reaches the healing brush before the patch tool. Modes stay at the end, with
// letter 0 and kModeRule.
constexpr ToolDescriptor kTools[] = {
    {kMoveTool, 'V', "移动工具 (V)", "点按并拖移以移动图层。要用附加选项，使用Shift或Alt键。", kMovePanel, Cursor::Move,
     kKeepsArrowKeys},
    {kRectangleMarqueeTool, 'M', "矩形选区工具 (M)", "绘制矩形选区或移动选区外框。要用附加选项，使用Shift键。",
     kSelection, Cursor::Arrow, 0},
    {kMagicWandTool, 'W', "魔棒选区工具 (W)", "点按以选择相同颜色的邻近像素。也可以移动选区。",
     kSelection | kColourRangePanel, Cursor::MagicWand, 0},
    {kEllipseMarqueeTool, 'M', "椭圆选区工具 (M)", "绘制椭圆形选区或移动选区外框。要用附加选项，使用Shift键。",
     kSelection, Cursor::Arrow, 0},
    {kLassoTool, 'L', "自由选区工具 (L)", "绘制任意选区或移动选区外框。", kSelection, Cursor::Lasso, 0},
    {kPolygonLassoTool, 'L', "多边形选区工具 (L)", "点按以设置选区段点。在起始点处点按、或者任意区域双击可完成选取。",
     kSelection, Cursor::Arrow, kNoWheelWhileBusy},
    {kBrushTool, 'B', "画笔工具 (B)", "点按并拖移以用前景色绘图。要用附加选项，使用Shift键。", kBrush, Cursor::Brush, 0},
    {kCropTool, 'C', "裁剪工具 (C)", "点按并拖移可定义裁切框。", kCropPanel, Cursor::Crop, kMenuWhileBusy},
    {kCloneStampTool, 'S', "仿制图章工具 (S)", "按住Alt键点按以定义源，然后点按并拖移以绘图。", kBrush | kClonePanel,
     Cursor::Brush, kSourceCursorUnderAlt},
    {kHealingBrushTool, 'J', "修复画笔工具 (J)", "按住Alt键点按以定义源，然后点按并拖移以绘图。", kBrush, Cursor::Brush,
     kSourceCursorUnderAlt},
    {kPaintBucketTool, 'G', "油漆桶工具 (G)", "在图像区域中点按以填充前景色。", kColourRangePanel | kBucketOpacityPanel,
     Cursor::Bucket, 0},
    {kPatchTool, 'J', "修补工具 (J)", "移动选区以应用修补。", kSelection | kPatchPanel, Cursor::Patch, 0},
    {kGradientTool, 'G', "渐变工具 (G)", "点按并拖移以用渐变色填充。", kGradientPanel, Cursor::Arrow, 0},
    {kEraserTool, 'E', "橡皮擦工具 (E)", "点按并拖移以抹为透明色。", kBrush, Cursor::Brush, 0},
    {kDodgeBurnTool, 'O', "加深/减淡工具 (O)", "点按并拖移以变亮或加深。工具栏选项可设置加深、减淡。",
     kBrush | kToneRangePanel, Cursor::Brush, 0},
    {kBlurTool, 'R', "模糊工具 (R)", "点按并拖移以模糊图像中的区域。", kBrush, Cursor::Brush, 0},
    {kSpongeTool, 'O', "加色/减色工具 (O)", "点按并拖移以调整饱和度。工具栏选项可设置加色、去色。", kBrush | kSpongePanel,
     Cursor::Brush, 0},
    {kSharpenTool, 'R', "锐化工具 (R)", "点按并拖移以锐化图像中的区域。", kBrush, Cursor::Brush, 0},
    {kTextTool, 'T', "文字工具 (T)", "点按可输入文本。通过工具栏选项可完成文本的编辑。", kTextPanel, Cursor::Text,
     kMenuWhileBusy | kOptionsWhileBusy},
    {kPenTool, 'P', "钢笔曲线工具 (p)", "点按并拖移以画出曲线。起始点处点按可闭合曲线。", kPenPanel, Cursor::Pen,
     kNoSelectionMenu},
    {kEyedropperTool, 'I', "吸管选色工具 (I)", "点按并拖移可选取新的前景色。", kEyedropperPanel, Cursor::Eyedropper, 0},
    {kMeasureTool, 'I', "度量工具 (I)", "点按并拖移可创建度量线。通过工具栏选项可选择度量单位。", kMeasurePanel,
     Cursor::Measure, 0},
    {kZoomTool, 'Z', "缩放工具 (Z)", "点按并拖移所要扩大的区域。在工具栏选项中更改缩放状态。", kZoomPanel, Cursor::Zoom,
     kNoSelectionMenu},
    {kHandTool, 'H', "移动显示图像 (H)", "点按并拖移以滚动显示图像。空格键可临时切换到手形工具。", kZoomPanel, Cursor::Hand,
     kNoSelectionMenu},
    {kFreeTransformMode, 0, "", "可拖移边框和控制点。Enter提交，Esc取消。可用Shift和Ctrl键。", kFreeTransformPanel,
     Cursor::Arrow, kModeRule | kMenuWhileBusy},
    {kFileQueueMode, 0, "", "", 0, Cursor::Arrow, kModeRule},
};

// With no panel or rule bits set, Has and both family tests answer false for an unknown number.
constexpr ToolDescriptor kNoTool{ToolId(0), 0, "", "", 0, Cursor::Arrow, 0};

}  // namespace

// The span includes the modes, so code that wants palette tools only has to skip rows with
// kModeRule.
std::span<const ToolDescriptor> ToolDescriptors() { return kTools; }

const ToolDescriptor& DescribeTool(int id) {
  const auto found =
      std::find_if(std::begin(kTools), std::end(kTools), [id](const ToolDescriptor& tool) { return tool.id == id; });
  // Both outcomes are constants of the same type, so the reference returned never binds to a
  // temporary.
  return found == std::end(kTools) ? kNoTool : *found;
}

}  // namespace lumaro
