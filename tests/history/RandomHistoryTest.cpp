// Random sequences of recorded edits, undos, redos and jumps: every row shows
// exactly what replaying the steps up to that row on a new document gives,
// the start row the picture as opened, and releasing the history and the
// layers leaves no block in the store.
#include <random>

#include "HistoryFixture.h"
#include "document/OpenStep.h"
#include "layers/steps/DeleteLayerStep.h"

namespace lumaro::testing {
namespace {

enum OpKind { kFill, kPatch, kNew, kDelete, kMove, kOpacity, kUp, kDown, kOpKinds };

struct Op {
  int kind = kFill;
  int pick = 0;  // which layer: pick % count from the bottom
  int a = 0;
  int b = 0;
  uint32_t color = 0;
};

// One document: a layer stack with its history on a store of its own.
struct Doc {
  explicit Doc(const QString& directory) {
    fs.directories.insert(directory);
    EXPECT_EQ(store.Open(directory), 1);
    manager.SetHistory(&history);
    EXPECT_EQ(manager.CreateBaseLayer(host.width, host.height), 1);
    manager.GetCurrentLayer()->FillColor(0x00102030, 100, 100, false);
    history.RecordStep(
        std::make_unique<OpenStep>(HistoryStart{manager.Layers(), nullptr, host.width, host.height}, 0, QString()));
  }
  FakeFileSystem fs;
  FileDynamicStore store{fs};
  DocHost host;
  LayerManager manager{store, host, nullptr};
  History history{manager, host};
};

uint8_t Channel(uint32_t color, int shift) { return uint8_t(color >> shift); }

// Whether two ops of this kind on the same layer, one after the other, make one row.
bool Joins(int kind) { return kind == kMove || kind == kOpacity || kind == kUp || kind == kDown; }

// Applies op the way the commands do; returns the id of the layer it
// concerns, or -1 when it records nothing.
int Apply(Doc& doc, const Op& op) {
  LayerManager& m = doc.manager;
  const int count = m.GetLayerCount();
  const int position = op.pick % count + 1;
  m.SelectLayerAt(position);
  LayerPtr layer = m.GetLayerAt(position);
  HistoryStepPtr step;
  switch (op.kind) {
    case kFill: {
      LayerPtr copy = m.BeginEdit();
      m.CopyLayerContent(*copy, *layer);
      StoreView row = copy->MapRow(op.a % copy->height);
      for (int i = 0; i < copy->width; ++i) {
        const uint8_t px[4] = {Channel(op.color, 16), Channel(op.color, 8), Channel(op.color, 0), uint8_t(op.b % 101)};
        std::memcpy(row.data() + 4 * i, px, 4);
      }
      row.Release();
      m.EndEdit(1, QStringLiteral("填充"));
      return layer->id;
    }
    case kPatch: {
      const int left = op.a % 9 - 1;
      const int top = op.b % 7 - 1;
      LayerPtr patch = m.BeginPatch(left, top, left + 1 + op.a % 4, top + 1 + op.b % 3);
      patch->SetPosition(left, top);
      for (int y = patch->y; y < patch->y + patch->height; ++y) {
        StoreView to = patch->MapCanvasRow(y);
        StoreView from = layer->MapCanvasRow(y);
        for (int x = patch->x; x < patch->x + patch->width; ++x) {
          uint8_t* p = to.data() + 4 * (x - patch->x);
          const bool inside = from && x >= layer->x && x < layer->x + layer->width;
          if (!inside || ((x * 7 + y * 3 + int(op.color)) & 1)) {
            p[3] = 101;
            continue;
          }
          uint8_t* l = from.data() + 4 * (x - layer->x);
          std::memcpy(p, l, 4);
          l[0] = Channel(op.color, 16);
          l[1] = Channel(op.color, 8);
          l[2] = Channel(op.color, 0);
          l[3] = uint8_t(op.a % 101);
        }
      }
      m.EndPatch(1, QStringLiteral("画笔工具"));
      return layer->id;
    }
    case kNew: {
      LayerPtr added = m.MakeLayer(doc.host.width, doc.host.height, LayerType::Pixel, 32, true);
      added->FillColor(op.color, op.a % 101, 100, false);
      m.InsertLayer(position, added);
      m.SelectLayer(*added, 0, 0);
      step = std::make_unique<InsertLayerStep>(InsertLayerStep::Kind::NewLayer, added, position - 1);
      break;
    }
    case kDelete:
      if (count < 2) return -1;
      m.ClearLinks();
      m.RemoveLayer(layer->id);
      m.SelectLayerAt(position <= m.GetLayerCount() ? position : position - 1);
      step = std::make_unique<DeleteLayerStep>(layer, position - 1);
      break;
    case kMove:
      step = std::make_unique<MoveStep>(layer, position - 1, layer->x, layer->y);
      layer->SetPosition(layer->x + op.a % 5 - 2, layer->y + op.b % 5 - 2);
      break;
    case kOpacity:
      step = std::make_unique<OpacityStep>(layer, position - 1, layer->GetOpacity());
      layer->SetOpacity(op.a % 101);
      break;
    case kUp:
    case kDown: {
      const int to = position - 1 + (op.kind == kUp ? 1 : -1);
      if (to < 0 || to >= count) return -1;
      m.RemoveLayer(layer->id);
      m.InsertLayer(to, layer);
      step = std::make_unique<RestackStep>(layer, to, op.kind == kUp, 1);
      break;
    }
  }
  const int id = layer->id;
  doc.history.RecordStep(std::move(step));
  return id;
}

// Everything a layer shows: attributes and pixels.
std::vector<int64_t> Picture(const LayerManager& m) {
  std::vector<int64_t> out;
  for (const LayerPtr& layer : m.Layers()) {
    for (int value : {int(layer->type), layer->width, layer->height, layer->x, layer->y, layer->GetOpacity(),
                      layer->visible, layer->bitCount})
      out.push_back(value);
    for (int r = 0; r < layer->height; ++r) {
      StoreView row = layer->MapRow(r);
      for (uint64_t i = 0; i < row.size(); ++i) out.push_back(row.data()[i]);
    }
    out.push_back(-1);
  }
  return out;
}

struct Group {
  int kind = -1;  // the op kind of the group's steps (-1: the opening)
  int layerId = -1;
  std::vector<Op> ops;
};

TEST(RandomHistoryTest, EveryRowEqualsAReplayOfItsStepsAndReleaseFreesEverything) {
  ScriptedPrompt prompt;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    Doc doc(QStringLiteral("/scratch/"));
    // The groups of steps recorded so far (first the opening), how many of
    // them overflow dropped, and the row shown.
    std::vector<Group> groups(1);
    int dropped = 0;
    int row = 1;
    for (int action = 0; action < 90; ++action) {
      const int roll = int(rng() % 100);
      const int rows = doc.history.GetStateCount();
      if (roll < 60) {
        Op op{int(rng() % kOpKinds), int(rng() % 8), int(rng() % 1000), int(rng() % 1000), uint32_t(rng() & 0xFFFFFF)};
        const int id = Apply(doc, op);
        if (id < 0) continue;
        groups.resize(size_t(dropped + row));
        if (int(groups.size()) - dropped >= kMaxHistoryStates) ++dropped;
        const bool joins = Joins(op.kind) && groups.back().kind == op.kind &&
                           groups.back().layerId == id && int(groups.size()) > dropped;
        if (joins)
          groups.back().ops.push_back(op);
        else
          groups.push_back(Group{op.kind, id, {op}});
        row = int(groups.size()) - dropped;
      } else if (roll < 72) {
        doc.history.ToggleUndo();
        if (rows > 1) row = row == rows ? rows - 1 : row + 1;
      } else if (roll < 80) {
        doc.history.StepBack();
        if (row > 1) --row;
      } else if (roll < 90) {
        doc.history.StepForward();
        if (row < rows) ++row;
      } else {
        row = 1 + int(rng() % uint32_t(rows));
        doc.history.JumpTo(row, 1);
      }
      ASSERT_EQ(doc.history.GetCurrentStateIndex(), row);
      ASSERT_EQ(doc.history.GetStateCount(), int(groups.size()) - dropped);
    }
    // The start row shows the picture as opened, whatever was painted in
    // place since; every row shows its own picture again afterwards.
    doc.history.JumpTo(0, 1);
    Doc opened(QStringLiteral("/opened/"));
    ASSERT_EQ(Picture(doc.manager), Picture(opened.manager)) << "start row";
    for (int target = doc.history.GetStateCount(); target >= 1; --target) {
      doc.history.JumpTo(target, 1);
      Doc replay(QStringLiteral("/replay/"));
      for (int g = 1; g < dropped + target; ++g) {
        for (const Op& op : groups[size_t(g)].ops) {
          Apply(replay, op);
        }
      }
      ASSERT_EQ(Picture(doc.manager), Picture(replay.manager)) << "row " << target;
    }
    // The first steps taken from the start row start from the picture as opened.
    doc.history.JumpTo(0, 1);
    for (int kind : {kPatch, kFill}) {
      const Op op{kind, int(rng() % 8), int(rng() % 1000), int(rng() % 1000), uint32_t(rng() & 0xFFFFFF)};
      Apply(doc, op);
      Apply(opened, op);
    }
    ASSERT_EQ(Picture(doc.manager), Picture(opened.manager)) << "steps from the start row";
    ASSERT_EQ(doc.history.GetStateCount(), 2);
    doc.history.JumpTo(0, 1);
    doc.history.ReleaseAll();
    doc.manager.ClearAllLayers();
    EXPECT_EQ(doc.store.GetUsedCount(), 0u);
  }
  EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
}  // namespace lumaro::testing
