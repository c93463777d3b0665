// new, open, save, info and probe.
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/CliSession.h"
#include "cli/CliStep.h"
#include "document/NewImageRules.h"
#include "document/raster/CodecKit.h"
#include "layers/LayerRowSource.h"
#include "selection/SelectionMask.h"
#include "selection/SetSelection.h"

namespace lumaro {
namespace {

// The default branch gives a type without its own case the word "empty". The words go into the
// JSON of info, so renaming one changes that output.
const char* TypeWord(LayerType type) {
  switch (type) {
    case LayerType::Pixel: return "pixel";
    case LayerType::Text: return "text";
    case LayerType::Curve: return "curve";
    default: return "empty";
  }
}

// Must keep the order of kTiffCodes, because Save uses a word's index there: "zip" has index 2 and
// gives kTiffZip. The check of save accepts exactly these words.
const QStringList kTiffWords{"none", "lzw", "zip", "jpeg"};
constexpr int kTiffCodes[] = {kTiffNone, kTiffLzw, kTiffZip, kTiffJpeg};

// The check has proved only that the arguments are whole numbers, so the range of RES is tested
// here, before the session is asked for a new document or a number.
bool New(CliSession& session, const CliStep& step) {
  const int width = *IntArg(step.args[0]);
  const int height = *IntArg(step.args[1]);
  // 0 stands for an omitted RES. A given 0 is refused by the next test, so the two cases cannot be
  // confused.
  const int perInch = step.args.size() > 2 ? *IntArg(step.args[2]) : 0;
  if (step.args.size() > 2 && (perInch < 1 || perInch >= 2000)) {
    session.Fail(QStringLiteral("new: RES must be 1 to 1999"));
    return false;
  }
  PresetValues values{double(width), double(height), kUnitPixels, double(perInch), kPerInch};
  NewImageSize size = NewImageRules::Convert(values);
  // Replaces what Convert made of 0 pixels per inch. By the help text the default is 2834 pixels
  // per metre, and 2834 x 0.0254 = 71.98, about 72 per inch.
  if (perInch == 0) size.resolution = kDefaultResolution;
  Workspace& workspace = session.GetWorkspace();
  return session.Fresh().CreateImage(workspace.NextDocumentNumber(), size) == 1;
}

bool Open(CliSession& session, const CliStep& step) {
  ImageDocument& document = session.Fresh();
  // The absolute path is resolved against the current directory now, so what the document receives
  // no longer depends on that directory.
  if (document.OpenImage(QFileInfo(step.args[0]).absoluteFilePath(), session.GetWorkspace().NextDocumentNumber()) != 1) {
    // The document came from Fresh for this step, so a failed open gives it up again.
    session.Drop();
    return false;
  }
  return true;
}

bool Save(CliSession& session, const CliStep& step) {
  if (!session.Ready()) return false;
  // Sets the answers the save dialogs would give. Both are written at each save, with 8 and none
  // as defaults, so the options of an earlier save do not carry over.
  session.Dialogs().jpegQuality = *IntArg(step.Option("--jpeg-quality", "8"));
  session.Dialogs().tiffCompression = kTiffCodes[*WordIndex(step.Option("--tiff-compression", "none"), kTiffWords)];
  const QString absolute = QFileInfo(step.args[0]).absoluteFilePath();
  if (SaveDocument(session.Document(), absolute, session.Session()) != 1) return false;
  // Set after a successful save only; a failed one keeps the former path.
  session.Document().SetPath(absolute);
  return true;
}

QJsonArray LinkGroup(const Layer& layer) {
  QJsonArray ids;
  // The count is clamped to the size of the links, so a count out of range reads nothing beyond
  // them; -1 gives an empty array.
  for (int i = 0; i < std::clamp(layer.linkCount, 0, kMaxLinks); ++i) ids.append(int(layer.links[i]));
  return ids;
}

QJsonArray RectArray(const CanvasRect& r) { return QJsonArray{r.left, r.top, r.right, r.bottom}; }

// The installed mask: its rectangle, the bounds of its non-zero values and
// how many pixels lie inside the visible outline; null without one.
QJsonValue SelectionInfo(ImageDocument& document) {
  const LayerPtr mask = CurrentSelection(document);
  if (!mask) return QJsonValue::Null;
  QJsonObject selection;
  selection[QStringLiteral("rect")] = RectArray(MaskRect(*mask));
  selection[QStringLiteral("bounds")] = RectArray(MaskBounds(*mask));
  // Converted to double for JSON, which keeps whole numbers exact up to 2 to the power of 53.
  selection[QStringLiteral("visiblePixels")] = double(CountValuesAtLeast(*mask, kVisibleThreshold));
  return selection;
}

bool Info(CliSession& session, const CliStep&) {
  if (!session.Ready()) return false;
  ImageDocument& document = session.Document();
  QJsonObject info;
  info[QStringLiteral("width")] = document.Width();
  info[QStringLiteral("height")] = document.Height();
  info[QStringLiteral("resolution")] = document.Resolution();
  info[QStringLiteral("path")] = document.Path();
  info[QStringLiteral("dirty")] = document.Dirty();
  QJsonArray layers;
  LayerManager& manager = document.Layers();
  for (const LayerPtr& layer : manager.Layers()) {
    QJsonObject entry;
    entry[QStringLiteral("id")] = layer->id;
    entry[QStringLiteral("type")] = QString::fromLatin1(TypeWord(layer->type));
    entry[QStringLiteral("width")] = layer->width;
    entry[QStringLiteral("height")] = layer->height;
    entry[QStringLiteral("x")] = layer->x;
    entry[QStringLiteral("y")] = layer->y;
    entry[QStringLiteral("bounds")] =
        QJsonArray{layer->bounds.left, layer->bounds.top, layer->bounds.right, layer->bounds.bottom};
    entry[QStringLiteral("opacity")] = layer->GetOpacity();
    entry[QStringLiteral("visible")] = layer->visible;
    // Only the value 1 marks the current layer; another non-zero value gives false.
    entry[QStringLiteral("current")] = layer->selected == 1;
    entry[QStringLiteral("links")] = LinkGroup(*layer);
    layers.append(entry);
  }
  info[QStringLiteral("layers")] = layers;
  QJsonObject history;
  history[QStringLiteral("rows")] = QJsonArray::fromStringList(document.HistoryRows());
  history[QStringLiteral("current")] = document.CurrentHistoryRow();
  info[QStringLiteral("history")] = history;
  QJsonObject colours;
  colours[QStringLiteral("foreground")] = HexColour(session.Tools().Foreground());
  colours[QStringLiteral("background")] = HexColour(session.Tools().Background());
  info[QStringLiteral("colors")] = colours;
  info[QStringLiteral("selection")] = SelectionInfo(document);
  info[QStringLiteral("scratchBytes")] = double(session.GetWorkspace().Store().ViewableSize());
  // The compact form holds no line breaks, so each info step prints exactly one line.
  session.Out() << QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Compact)) << "\n";
  return true;
}

// Reads from one of three sources: a layer's own pixel, the selection mask or the composite. The
// point is in image coordinates, and an outside point fails the step instead of printing a value.
bool Probe(CliSession& session, const CliStep& step) {
  if (!session.Ready()) return false;
  const int x = *IntArg(step.args[0]);
  const int y = *IntArg(step.args[1]);
  ImageDocument& document = session.Document();
  if (step.Has("--layer")) {
    const int position = *IntArg(step.Option("--layer"));
    // Positions count from 1 at the bottom. The check has refused smaller numbers; one above the
    // number of layers ends in the message below.
    const LayerPtr layer = document.Layers().GetLayerAt(position);
    if (!layer) {
      session.Fail(QStringLiteral("probe: there is no layer %1").arg(position));
      return false;
    }
    // The layer's own pixel as the composite reads it, whatever its coverage.
    FileDynamicStore& store = document.Layers().Store();
    const std::optional<LayerRowSource> rows = LayerRowSource::Of(store, *layer);
    // A layer can be smaller than the image or lie partly beside it, so a point inside the image
    // may still fail here. The test for rows comes first, since Rect is read through them.
    if (!rows || !rows->Rect().Contains(x, y)) {
      session.Fail(QStringLiteral("probe: %1,%2 lies outside the layer").arg(x).arg(y));
      return false;
    }
    // Only the row of y is mapped. The view must live until ReadPixels has finished, as that reads
    // through its pointer; an empty view is passed on as null.
    const StoreView row = rows->MapRow(store, y);
    uint8_t bgra[4] = {};
    rows->ReadPixels(row ? row.data() : nullptr, &x, 1, bgra);
    session.Out() << bgra[0] << " " << bgra[1] << " " << bgra[2] << " " << bgra[3] << "\n";
    return true;
  }
  if (step.Has("--mask")) {
    // Tested before the mask is looked up, so a point outside the image fails even when nothing is
    // selected.
    if (x < 0 || y < 0 || x >= document.Width() || y >= document.Height()) {
      session.Fail(QStringLiteral("probe: %1,%2 lies outside the image").arg(x).arg(y));
      return false;
    }
    const LayerPtr mask = CurrentSelection(document);
    // Without a selection the answer is 0, the same as for a pixel the mask does not cover.
    session.Out() << (mask ? int(MaskPixels(*mask).At(x, y)) : 0) << "\n";
    return true;
  }
  uint8_t bgr[3] = {};
  if (!document.ProbeComposite(x, y, bgr)) {
    session.Fail(QStringLiteral("probe: %1,%2 lies outside the image").arg(x).arg(y));
    return false;
  }
  session.Out() << bgr[0] << " " << bgr[1] << " " << bgr[2] << "\n";
  return true;
}

// Every argument must be a whole number.
QString Numbers(const CliStep& step, const QString& usage) {
  // The first argument that is no number returns the usage text; an empty string means accepted.
  for (const QString& arg : step.args)
    if (!IntArg(arg)) return usage;
  return {};
}

// An empty PATH names no file (for save it would be the editor's "save as"
// without its dialog).
QString NamedPath(const CliStep& step) {
  return step.args[0].isEmpty() ? step.verb + QStringLiteral(" needs PATH (an empty name was given)") : QString();
}

}  // namespace

// The run functions read the results of IntArg and WordIndex without testing them, so each check
// here must refuse whatever its run could not read. A new argument or option needs its test in the
// check first.
void AppendDocumentSteps(std::vector<CliStepSpec>& steps) {
  // Two to three arguments make RES optional; New tells from their number whether it was given.
  steps.push_back({.verb = "new",
                   .synopsis = "W H [RES]",
                   .help = "a white image of W x H pixels at RES pixels per inch\n"
                           "(without RES: 2834 pixels per metre, 72 per inch)",
                   .minArgs = 2,
                   .maxArgs = 3,
                   .check = [](const CliStep& step) { return Numbers(step, QStringLiteral("new needs W H")); },
                   .run = New});
  steps.push_back({.verb = "open",
                   .synopsis = "PATH",
                   .help = "open a BMP, JPEG, GIF, TIFF or PNG file",
                   .minArgs = 1,
                   .maxArgs = 1,
                   .check = [](const CliStep& step) { return NamedPath(step); },
                   .run = Open});
  steps.push_back({.verb = "save",
                   .synopsis = "PATH [--jpeg-quality 1..12] [--tiff-compression none|lzw|zip|jpeg]",
                   .help = "save; the extension chooses the format (JPEG quality 8,\n"
                           "TIFF without compression unless given)",
                   .minArgs = 1,
                   .maxArgs = 1,
                   .valueOptions = {"--jpeg-quality", "--tiff-compression"},
                   .check = [](const CliStep& step) -> QString {
                     if (const QString wrong = NamedPath(step); !wrong.isEmpty()) return wrong;
                     // The defaults "8" and "none" are repeated in Save, so a changed default must
                     // be changed in both places.
                     const auto quality = IntArg(step.Option("--jpeg-quality", "8"));
                     if (!quality || *quality < 1 || *quality > 12) return QStringLiteral("--jpeg-quality takes 1 to 12");
                     if (!WordIndex(step.Option("--tiff-compression", "none"), kTiffWords))
                       return QStringLiteral("--tiff-compression takes none, lzw, zip or jpeg");
                     return {};
                   },
                   .run = Save});
  steps.push_back({.verb = "info",
                   .help = "print size, resolution, layers, history, colours, the selection (its\n"
                           "rectangle, the bounds of its values, the pixels of value 50 or more),\n"
                           "dirty flag and the scratch file's size as JSON",
                   .run = Info});
  steps.push_back({.verb = "probe",
                   .synopsis = "X Y [--mask | --layer N]",
                   .help = "print the composite blue, green, red at pixel X, Y (0, 0 is top left);\n"
                           "with --mask the selection value there (0-100); with --layer N the\n"
                           "blue, green, red and coverage (0-100) of layer N itself (1 = bottom)\n"
                           "there, transparent pixels included",
                   .minArgs = 2,
                   .maxArgs = 2,
                   .valueOptions = {"--layer"},
                   .flags = {"--mask"},
                   .check = [](const CliStep& step) -> QString {
                     const QString wrong = Numbers(step, QStringLiteral("probe needs X Y"));
                     if (!wrong.isEmpty()) return wrong;
                     // Without --layer there is nothing more to test, as --mask takes no value.
                     if (!step.Has("--layer")) return {};
                     // Probe looks at --layer first, so without this refusal a --mask given beside
                     // it would be ignored.
                     if (step.Has("--mask")) return QStringLiteral("probe takes --mask or --layer, not both");
                     const std::optional<int> layer = IntArg(step.Option("--layer"));
                     // Only the lower limit can be tested here, because a check sees the step and
                     // not the document; Probe finds out whether the layer exists.
                     if (!layer || *layer < 1) return QStringLiteral("--layer takes a layer number, 1 or more");
                     return {};
                   },
                   .run = Probe});
}

}  // namespace lumaro
