// Undo and redo on a 20,000,000-pixel layer (5000 x 4000): a full-layer edit
// (the layer objects change places) and a 500 x 500 brush patch (the held
// pixels change places), each iteration one undo and one redo, beside a
// memcpy of one patch and of the whole layer.
#include <benchmark/benchmark.h>

#include "FixtureCheck.h"
#include "MemcpyBaseline.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstring>
#include <memory>
#include <vector>

#include "document/OpenStep.h"
#include "history/History.h"
#include "layers/LayerManager.h"
#include "platform/FileSystem.h"
#include "store/FileDynamicStore.h"
#include "store/StoreView.h"

namespace {

using namespace lumaro;
using lumaro::bench::Require;

constexpr int kWidth = 5000;
constexpr int kHeight = 4000;
constexpr int kPatch = 500;
constexpr int64_t kLayerBytes = int64_t(kWidth) * kHeight * 4;
constexpr int64_t kPatchBytes = int64_t(kPatch) * kPatch * 4;

class BenchHost : public LayerHost, public HistoryHost {
 public:
  int CanvasWidth() const override { return kWidth; }
  int CanvasHeight() const override { return kHeight; }
};

// A document with three rows: opened, a full-layer edit, a patch painted on the result.
struct Document {
  Document() : fs(MakeLinuxFileSystem(ViewMapping::Persistent)), store(*fs), manager(store, host), history(manager, host) {
    Require(dir.isValid(), "a temporary folder");
    Require(store.Open(dir.path()) == 1, "the scratch file");
    manager.SetHistory(&history);
    Require(manager.CreateBaseLayer(kWidth, kHeight) == 1, "a 5000 x 4000 layer");
    manager.GetCurrentLayer()->FillColor(0x00406080, 100, 100, false);
    history.RecordStep(
        std::make_unique<OpenStep>(HistoryStart{manager.Layers(), nullptr, kWidth, kHeight}, 0, QString()));

    LayerPtr old = manager.GetCurrentLayer();
    LayerPtr copy = manager.BeginEdit();
    Require(copy && manager.CopyLayerContent(*copy, *old) == 1, "the full-layer edit");
    manager.EndEdit(1, QStringLiteral("色阶"));

    LayerPtr patch = manager.BeginPatch(1000, 1000, 1000 + kPatch, 1000 + kPatch);
    Require(patch != nullptr, "the brush patch");
    patch->SetPosition(1000, 1000);
    patch->FillColor(0x00FFFFFF, 100, 100, false);
    manager.EndPatch(1, QStringLiteral("画笔工具"));
    Require(history.GetStateCount() == 3, "three history rows");
  }
  QTemporaryDir dir;
  std::unique_ptr<FileSystem> fs;
  FileDynamicStore store;
  BenchHost host;
  LayerManager manager;
  History history;
};

Document& TheDocument() {
  static Document document;
  return document;
}

// One undo and one redo between the two rows.
void UndoRedo(benchmark::State& state, int before, int after) {
  Document& doc = TheDocument();
  doc.history.JumpTo(before, 0);
  const LayerPtr shownBefore = doc.manager.GetLayerAt(1);
  uint32_t pixelBefore = 0;
  std::memcpy(&pixelBefore, shownBefore->MapCanvasRow(1200).data() + 4 * 1200, 4);
  doc.history.JumpTo(after, 0);
  uint32_t pixelAfter = 0;
  std::memcpy(&pixelAfter, doc.manager.GetLayerAt(1)->MapCanvasRow(1200).data() + 4 * 1200, 4);
  // Each row shows something else: another layer object or other pixels.
  Require(doc.manager.GetLayerAt(1) != shownBefore || pixelAfter != pixelBefore, "two rows that differ");
  for (auto _ : state) {
    doc.history.JumpTo(before, 0);
    doc.history.JumpTo(after, 0);
    benchmark::ClobberMemory();
  }
}

void BM_UndoRedoFullLayerEdit(benchmark::State& state) { UndoRedo(state, 1, 2); }
void BM_UndoRedoPatch500(benchmark::State& state) { UndoRedo(state, 2, 3); }
BENCHMARK(BM_UndoRedoFullLayerEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedoPatch500)->Unit(benchmark::kMicrosecond);

void BM_Memcpy(benchmark::State& state) { lumaro::bench::MemcpyBaseline(state); }
BENCHMARK(BM_Memcpy)->Name("BM_Memcpy/patch_500x500")->Arg(kPatchBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Name("BM_Memcpy/whole_layer")->Arg(kLayerBytes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
