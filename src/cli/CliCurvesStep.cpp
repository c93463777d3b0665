// The Curves adjustment as a step: curves X,Y X,Y ... places each point on
// the tone curve as the dialog's editor does (a point on a column that holds
// one moves it; any other is inserted on the curve there and moved), then
// commits the curve's table as OK does.
#include "adjust/ImageProcessor.h"
#include "adjust/ToneCurve.h"
#include "cli/CliSession.h"
#include "cli/CliStep.h"
#include "tools/ToolHost.h"

namespace lumaro {
namespace {

// The most points a step takes (the editor has 180 columns).
constexpr int kMostPoints = 180;

std::optional<PixelPoint> LevelPoint(const QString& text) {
  const std::optional<PixelPoint> point = ParsePoint(text);
  if (!point || point->x < 0 || point->x > 255 || point->y < 0 || point->y > 255) return std::nullopt;
  return point;
}

// Input X and output Y (0-255) to the editor's column and row (1-180),
// rounded to the nearest.
CurvePoint EditorPoint(PixelPoint level) {
  return {1 + (level.x * 179 + 127) / 255, ToneCurve::kSize - (level.y * 179 + 127) / 255};
}

}  // namespace

void AppendCurvesSteps(std::vector<CliStepSpec>& steps) {
  steps.push_back(
      {.verb = "curves",
       .synopsis = "X,Y [X,Y ...]",
       .help = "tone curve of the current layer through the points input X -> output Y\n"
               "(0-255 each); 0,0 and 255,255 are its ends at first",
       .minArgs = 1,
       .maxArgs = kMostPoints,
       .check = [](const CliStep& step) -> QString {
         for (const QString& arg : step.args)
           if (!LevelPoint(arg)) return QStringLiteral("curves takes points X,Y with X and Y from 0 to 255");
         return {};
       },
       .run = [](CliSession& session, const CliStep& step) {
         if (!session.Ready()) return false;
         ToolHost& host = session.Tools();
         ImageDocument& document = session.Document();
         if (host.IsBusy() || !ImageProcessor::CanAdjust(document)) {
           session.Fail(step.verb + QStringLiteral(": not available now"));
           return false;
         }
         ToneCurve curve;
         for (const QString& arg : step.args) {
           const CurvePoint p = EditorPoint(*LevelPoint(arg));
           curve.PlacePoint(p.x, p.y);
         }
         const auto lut = curve.Lut();
         ToneTable table{};
         std::copy(lut.begin(), lut.end(), table.begin());
         ImageProcessor& adjustments = session.GetWorkspace().Adjustments(document);
         adjustments.BeginCurves(document);
         if (adjustments.FinishCurves(1, table)) return true;
         session.Fail(step.verb + QStringLiteral(": failed"));
         return false;
       }});
}

}  // namespace lumaro
