#pragma once
// The tool steps of lumaro-cli run through the tool host with a canvas of our
// own that shows the document at 100 % from its top-left pixel.
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tools/ToolInput.h"

namespace lumaro {

class CliSession;
class ImageDocument;
class ToolHost;
struct CliStep;

// The pointer event of a gesture step at a client point, the left button held or not.
ToolInput GestureInput(const CanvasViewGeometry& view, PixelPoint at, bool held);
// One press at the first point, the moves through the others and one release at the last.
void StrokeThrough(ToolHost& host, const CanvasViewGeometry& view, const std::vector<PixelPoint>& points);
// The points X,Y of a step's arguments (checked before).
std::vector<PixelPoint> GesturePoints(const QStringList& args);
// A tool's gesture on the command-line canvas: the tool chosen with the
// options set, then the events. Fails when the editor refused the tool, or
// showed a message and the document did not change (a warning about a change
// that was made, such as the selection removed by "没有选择像素!" or a large
// healing answered yes, does not fail it).
bool RunToolGesture(CliSession& session, const CliStep& step, int tool,
                    const std::function<void(ToolHost&, const CanvasViewGeometry&)>& gesture);

// "#RRGGBB" to 0x00BBGGRR; nothing for other text.
std::optional<uint32_t> ParseHexColour(const QString& text);
QString HexColour(uint32_t colour);

class CliTools {
 public:
  explicit CliTools(ToolHost& host);
  ~CliTools();
  CliTools(const CliTools&) = delete;
  CliTools& operator=(const CliTools&) = delete;

  // The document the tools work on (null: none).
  void Attach(ImageDocument* document);
  // The eyedropper at a document pixel with sample size 1, 3 or 5; prints the colour.
  bool Pick(int x, int y, int sampleSize, QTextStream& out);
  // A measure line from one document pixel to another; prints the readouts as JSON.
  bool Measure(int x1, int y1, int x2, int y2, int unit, QTextStream& out);

 private:
  class Canvas;
  class Frame;
  ToolHost& host_;
  Canvas* canvas_;
  Frame* frame_;
};

}  // namespace lumaro
