// The "图层(&L)" menu: new, duplicate and delete, the merges, trimming and
// rasterizing the current layer, and aligning and distributing its link group;
// moving the current layer up and down (the layers palette's commands).
#include "app/CMainFrame.h"
#include "app/commands/CommandIds.h"
#include "app/commands/MainFrameCommands.h"
#include "document/ImageDocument.h"
#include "ui/CLumaroView.h"

namespace lumaro {
namespace {

// The order is fixed by the ids: an entry's index is added to the first align or distribute id and
// to the matching LayerManager constant. Index 2, the bottom edge, gives 32828 + 2 = 32830 for
// align and 32822 + 2 = 32824 for distribute.
const char16_t* const kEdgeTexts[] = {u"顶边", u"垂直居中", u"底边", u"左边", u"水平居中", u"右边"};

}  // namespace

// Each command is put together from two helpers: when() makes its enable rule and change() its run
// function. Both start from the same document lookup, and the group holds references to the frame,
// which must outlive it.
CommandGroup LayerMenuCommands(CMainFrame& frame) {
  // The document the commands change: the active one with an image, while no tool is at work.
  const auto document = [&frame]() -> ImageDocument* {
    CLumaroView* view = frame.ActiveView();
    // The order of the tests matters, as the view must be known to exist before its document is
    // asked for an image. The type of the current layer is not tested here; commands that depend
    // on it do so in their own rule.
    if (!view || view->Document().HasImage() != 1 || frame.GetWorkspace().toolHost.IsBusy()) return nullptr;
    return &view->Document();
  };
  // The rule is called only with a document at hand, so the rules below can use the layers without
  // a test of their own.
  const auto when = [document](std::function<bool(LayerManager&)> rule) {
    return [document, rule] {
      ImageDocument* active = document();
      return active && rule(active->Layers());
    };
  };
  // This still means "with a usable document", because when() checks for one before it asks the
  // rule.
  const auto always = [](LayerManager&) { return true; };
  // The command's bool result goes to ChangeLayers(), through which every layer change of this
  // menu passes, and wait is handed on with it. The merges, duplicating, trimming and rasterizing
  // pass true; the others pass false.
  const auto change = [&frame, document](std::function<bool(LayerManager&)> command, bool wait) {
    return [&frame, document, command, wait] {
      // Only the document is looked up again at run time. The item's own rule, such as a link
      // count, is not evaluated here.
      if (ImageDocument* active = document()) active->ChangeLayers(command, wait);
      frame.UpdateCommands();
    };
  };

  CommandGroup group(QStringLiteral("图层(&L)"));
  // The rules count differently from item to item. A link count of 1 enables merging the linked
  // layers but not aligning them; 2 enables aligning as well, and distributing needs 3. Merging
  // the visible layers needs two visible ones, and merging all needs more than one layer.
  group
      .Add({.id = kNewLayerCommand,
            .text = QStringLiteral("新建图层"),
            .run = change([](LayerManager& l) { return l.NewLayer(); }, false),
            .enabled = when(always)})
      .Add({.id = kDuplicateLayerCommand,
            .text = QStringLiteral("复制图层"),
            .run = change([](LayerManager& l) { return l.DuplicateCurrentLayer(); }, true),
            .enabled = when(always)})
      .Add({.id = kDeleteLayerCommand,
            .text = QStringLiteral("删除图层"),
            .run = change([](LayerManager& l) { return l.DeleteCurrentLayer(); }, false),
            .enabled = when(always)})
      .AddSeparator()
      .Add({.id = kMergeLinkedCommand,
            .text = QStringLiteral("合并链接图层\tCtrl+E"),
            .shortcuts = {QStringLiteral("Ctrl+E")},
            .run = change([](LayerManager& l) { return l.MergeLayers(LayerManager::MergeMode::Linked); }, true),
            .enabled = when([](LayerManager& l) { return l.CurrentLinkCount() > 0; })})
      .Add({.id = kMergeVisibleCommand,
            .text = QStringLiteral("合并可见图层\tCtrl+Shift+E"),
            .shortcuts = {QStringLiteral("Ctrl+Shift+E")},
            .run = change([](LayerManager& l) { return l.MergeLayers(LayerManager::MergeMode::Visible); }, true),
            .enabled = when([](LayerManager& l) { return l.VisibleLayerCount() >= 2; })})
      .Add({.id = kMergeAllCommand,
            .text = QStringLiteral("合并所有图层"),
            .run = change([](LayerManager& l) { return l.MergeLayers(LayerManager::MergeMode::All); }, true),
            .enabled = when([](LayerManager& l) { return l.GetLayerCount() > 1; })})
      .AddSeparator()
      .Add({.id = kTrimLayerCommand,
            .text = QStringLiteral("清除图层透明边界"),
            .run = change([](LayerManager& l) { return l.TrimTransparentEdges(); }, true),
            .enabled = when([](LayerManager& l) { return l.CurrentType() == LayerType::Pixel; })})
      .Add({.id = kRasterizeLayerCommand,
            .text = QStringLiteral("栅格化——文字图层、曲线图层"),
            .run = change([](LayerManager& l) { return l.RasterizeLayer(); }, true),
            .enabled = when([](LayerManager& l) {
              // Trimming is offered for pixel layers and rasterizing for text and curve layers, so
              // the two items are not enabled together.
              return l.CurrentType() == LayerType::Text || l.CurrentType() == LayerType::Curve;
            })})
      .AddSeparator()
      .BeginSubmenu(QStringLiteral("对齐链接图层"));
  // The ids run from 32828 to 32833. The index is captured by value, since the command runs after
  // the loop has ended and must keep its own edge.
  for (int i = 0; i < 6; ++i)
    group.Add({.id = kAlignTopCommand + i,
               .text = QString::fromUtf16(kEdgeTexts[i]),
               .run = change([i](LayerManager& l) { return l.AlignLinked(LayerManager::kAlignTop + i); }, false),
               .enabled = when([](LayerManager& l) { return l.CurrentLinkCount() >= 2; })});
  // The first submenu has to be closed before the second is opened, or the second would be nested
  // inside it.
  group.EndSubmenu().BeginSubmenu(QStringLiteral("分布链接图层"));
  // These ids run from 32822 to 32827 and end right before kAlignTopCommand, so a seventh entry
  // would clash with the first align command.
  for (int i = 0; i < 6; ++i)
    group.Add({.id = kDistributeTopCommand + i,
               .text = QString::fromUtf16(kEdgeTexts[i]),
               .run = change([i](LayerManager& l) { return l.DistributeLinked(LayerManager::kDistributeTop + i); },
                             false),
               .enabled = when([](LayerManager& l) { return l.CurrentLinkCount() >= 3; })});
  group.EndSubmenu();
  // The layers palette's context menu and its move buttons.
  group
      .AddWithoutItem({.id = kLayerUpCommand,
                       .text = QStringLiteral("上移图层"),
                       .run = change([](LayerManager& l) { return l.MoveCurrentLayer(true, 1); }, false),
                       .enabled = when(always)})
      .AddWithoutItem({.id = kLayerDownCommand,
                       .text = QStringLiteral("下移图层"),
                       .run = change([](LayerManager& l) { return l.MoveCurrentLayer(false, 1); }, false),
                       .enabled = when(always)});
  return group;
}

}  // namespace lumaro
