/*
 * Holds the name and hint text of each tool and mode and sorts tool numbers into groups. The
 * functions work from the number alone and keep no state, so they can be called in any order. A
 * number outside a group gives false, and one missing from the table gives null.
 */
#include "tools/ToolId.h"

#include <algorithm>
#include <iterator>

namespace lumaro {
namespace {

// Rows are found by number, so their order does not affect the lookup. The modes have an empty
// name, and the file queue an empty hint too.
constexpr ToolDescription kTools[] = {
    {kHandTool, "移动显示图像 (H)", "点按并拖移以滚动显示图像。空格键可临时切换到手形工具。"},
    {kMoveTool, "移动工具 (V)", "点按并拖移以移动图层。要用附加选项，使用Shift或Alt键。"},
    {kLassoTool, "自由选区工具 (L)", "绘制任意选区或移动选区外框。"},
    {kCropTool, "裁剪工具 (C)", "点按并拖移可定义裁切框。"},
    {kBrushTool, "画笔工具 (B)", "点按并拖移以用前景色绘图。要用附加选项，使用Shift键。"},
    {kTextTool, "文字工具 (T)", "点按可输入文本。通过工具栏选项可完成文本的编辑。"},
    {kPenTool, "钢笔曲线工具 (p)", "点按并拖移以画出曲线。起始点处点按可闭合曲线。"},
    {kMagicWandTool, "魔棒选区工具 (W)", "点按以选择相同颜色的邻近像素。也可以移动选区。"},
    {kRectangleMarqueeTool, "矩形选区工具 (M)", "绘制矩形选区或移动选区外框。要用附加选项，使用Shift键。"},
    {kEllipseMarqueeTool, "椭圆选区工具 (M)", "绘制椭圆形选区或移动选区外框。要用附加选项，使用Shift键。"},
    {kPolygonLassoTool, "多边形选区工具 (L)", "点按以设置选区段点。在起始点处点按、或者任意区域双击可完成选取。"},
    {kEraserTool, "橡皮擦工具 (E)", "点按并拖移以抹为透明色。"},
    {kCloneStampTool, "仿制图章工具 (S)", "按住Alt键点按以定义源，然后点按并拖移以绘图。"},
    {kEyedropperTool, "吸管选色工具 (I)", "点按并拖移可选取新的前景色。"},
    {kZoomTool, "缩放工具 (Z)", "点按并拖移所要扩大的区域。在工具栏选项中更改缩放状态。"},
    {kHealingBrushTool, "修复画笔工具 (J)", "按住Alt键点按以定义源，然后点按并拖移以绘图。"},
    {kPatchTool, "修补工具 (J)", "移动选区以应用修补。"},
    {kPaintBucketTool, "油漆桶工具 (G)", "在图像区域中点按以填充前景色。"},
    {kGradientTool, "渐变工具 (G)", "点按并拖移以用渐变色填充。"},
    {kDodgeBurnTool, "加深/减淡工具 (O)", "点按并拖移以变亮或加深。工具栏选项可设置加深、减淡。"},
    {kSpongeTool, "加色/减色工具 (O)", "点按并拖移以调整饱和度。工具栏选项可设置加色、去色。"},
    {kMeasureTool, "度量工具 (I)", "点按并拖移可创建度量线。通过工具栏选项可选择度量单位。"},
    {kBlurTool, "模糊工具 (R)", "点按并拖移以模糊图像中的区域。"},
    {kSharpenTool, "锐化工具 (R)", "点按并拖移以锐化图像中的区域。"},
    {kFreeTransformMode, "", "可拖移边框和控制点。Enter提交，Esc取消。可用Shift和Ctrl键。"},
    {kFileQueueMode, "", ""},
};

}  // namespace

// These tools share the brush size, opacity and hardness settings. Modes and unknown numbers take
// the default branch: 1089 gives false.
bool IsBrushFamilyTool(int id) {
  switch (id) {
    case kBrushTool:
    case kEraserTool:
    case kCloneStampTool:
    case kHealingBrushTool:
    case kDodgeBurnTool:
    case kSpongeTool:
    case kBlurTool:
    case kSharpenTool:
      return true;
    default:
      return false;
  }
}

// The patch tool belongs here because it also works with a selection, although it is no marquee or
// lasso.
bool IsSelectionModeTool(int id) {
  switch (id) {
    case kLassoTool:
    case kMagicWandTool:
    case kRectangleMarqueeTool:
    case kEllipseMarqueeTool:
    case kPolygonLassoTool:
    case kPatchTool:
      return true;
    default:
      return false;
  }
}

// The result points into the constant table, so it stays valid for the whole run and must not be
// freed. Callers have to test for null.
const ToolDescription* DescribeTool(int id) {
  const auto found =
      std::find_if(std::begin(kTools), std::end(kTools), [id](const ToolDescription& tool) { return tool.id == id; });
  return found == std::end(kTools) ? nullptr : found;
}

}  // namespace lumaro
