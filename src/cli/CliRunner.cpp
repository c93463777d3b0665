#include "cli/CliRunner.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <memory>

#include "cli/CliToolSteps.h"
#include "workspace/Workspace.h"
#include "document/DocumentFiles.h"
#include "document/ImageDocument.h"
#include "platform/FileSystem.h"
#include "platform/MessagePrompt.h"
#include "platform/ProcessCleanup.h"
#include "platform/SettingsLocations.h"
#include "document/raster/RasterOptions.h"

namespace lumaro {
namespace {

// The dialogs answered from the command line.
class CliDialogs : public DocumentDialogs {
 public:
  std::optional<NewImageSize> AskNewImage() override { return std::nullopt; }
  std::optional<int> AskJpegOptions() override { return jpegQuality; }
  std::optional<TiffChoice> AskTiffOptions() override {
    // The TIFF rules ask their questions (ZIP and JPEG) like the dialog does.
    TiffOptions options;
    if (options.ChooseCompression(tiffCompression) != tiffCompression) return std::nullopt;
    const TiffOptions::Choice choice = options.Accept();
    return TiffChoice{choice.compression, choice.qualityIndex};
  }
  QString AskSaveAsPath(const QString& proposedName, const QString& directory) override {
    (void)proposedName;
    (void)directory;
    return {};
  }

  int jpegQuality = 8;
  int tiffCompression = 1;
};

class PromptToStream : public MessagePrompt {
 public:
  PromptToStream(QTextStream& err, int questionAnswer) : err_(err), answer_(questionAnswer) {}
  int Ask(const PromptRequest& request) override {
    err_ << "lumaro-cli: " << request.text << "\n";
    err_.flush();
    switch (request.buttons) {
      case PromptButtons::Ok:
        return kAnswerOk;
      case PromptButtons::OkCancel:
        return answer_ == kAnswerYes ? kAnswerOk : kAnswerCancel;
      case PromptButtons::YesNo:
        return answer_ == kAnswerCancel ? kAnswerNo : answer_;
      case PromptButtons::YesNoCancel:
        return answer_;
    }
    return answer_;
  }

 private:
  QTextStream& err_;
  int answer_;
};

const char* TypeWord(LayerType type) {
  switch (type) {
    case LayerType::Pixel: return "pixel";
    case LayerType::Text: return "text";
    case LayerType::Curve: return "curve";
    default: return "empty";
  }
}

bool ToInt(const QString& text, int& value) {
  bool ok = false;
  value = text.toInt(&ok);
  return ok;
}

// "X,Y" in document pixels.
std::optional<PixelPoint> ParsePoint(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(','));
  PixelPoint point;
  if (parts.size() != 2 || !ToInt(parts[0], point.x) || !ToInt(parts[1], point.y)) return std::nullopt;
  return point;
}

class Runner {
 public:
  Runner(QTextStream& out, QTextStream& err) : out_(out), err_(err) {
    // None of the steps uses the WorkBuffer; a step that does makes it.
    workspace_.workBufferOnDemand = true;
  }

  bool OpenStore(const QString& folder) {
    QString directory = folder.isEmpty() ? CurrentSettingsLocations().cacheDirectory : folder;
    if (!directory.endsWith(QLatin1Char('/'))) directory += QLatin1Char('/');
    if (!SystemFileSystem().MakeDirectory(directory) || workspace_.Store().Open(directory) != 1) {
      err_ << "lumaro-cli: 暂存盘文件未能建立: " << directory << "\n";
      return false;
    }
    RemoveFileWhenProcessEnds(workspace_.Store().FilePath());
    return true;
  }

  // perInch 0: the document's default resolution (2834 pixels per metre).
  bool New(int width, int height, int perInch) {
    PresetValues values{double(width), double(height), kUnitPixels, double(perInch), kPerInch};
    NewImageSize size = NewImageRules::Convert(values);
    if (perInch == 0) size.resolution = kDefaultResolution;
    Fresh();
    return document_->CreateImage(++workspace_.documentCounter, size) == 1;
  }

  bool Open(const QString& path) {
    Fresh();
    if (document_->OpenImage(QFileInfo(path).absoluteFilePath(), ++workspace_.documentCounter) != 1) {
      document_.reset();
      return false;
    }
    return true;
  }

  bool Save(const QString& path, int jpegQuality, int tiffCompression) {
    if (!Ready()) return false;
    dialogs_.jpegQuality = jpegQuality;
    dialogs_.tiffCompression = tiffCompression;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (SaveDocument(*document_, absolute, session_) != 1) return false;
    document_->SetPath(absolute);
    return true;
  }

  bool Info() {
    if (!Ready()) return false;
    QJsonObject info;
    info[QStringLiteral("width")] = document_->Width();
    info[QStringLiteral("height")] = document_->Height();
    info[QStringLiteral("resolution")] = document_->Resolution();
    info[QStringLiteral("path")] = document_->Path();
    info[QStringLiteral("dirty")] = document_->Dirty();
    QJsonArray layers;
    for (const LayerPtr& layer : document_->Layers().Layers()) {
      QJsonObject entry;
      entry[QStringLiteral("type")] = QString::fromLatin1(TypeWord(layer->type));
      entry[QStringLiteral("width")] = layer->width;
      entry[QStringLiteral("height")] = layer->height;
      entry[QStringLiteral("x")] = layer->x;
      entry[QStringLiteral("y")] = layer->y;
      entry[QStringLiteral("opacity")] = layer->GetOpacity();
      entry[QStringLiteral("visible")] = layer->visible;
      layers.append(entry);
    }
    info[QStringLiteral("layers")] = layers;
    QJsonObject history;
    history[QStringLiteral("rows")] = QJsonArray::fromStringList(document_->HistoryRows());
    history[QStringLiteral("current")] = document_->CurrentHistoryRow();
    info[QStringLiteral("history")] = history;
    QJsonObject colours;
    colours[QStringLiteral("foreground")] = HexColour(workspace_.toolHost.Foreground());
    colours[QStringLiteral("background")] = HexColour(workspace_.toolHost.Background());
    info[QStringLiteral("colors")] = colours;
    out_ << QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Compact)) << "\n";
    return true;
  }

  bool Probe(int x, int y) {
    if (!Ready()) return false;
    uint8_t bgr[3] = {};
    if (!document_->ProbeComposite(x, y, bgr)) {
      err_ << "lumaro-cli: probe: " << x << "," << y << " lies outside the image\n";
      return false;
    }
    out_ << bgr[0] << " " << bgr[1] << " " << bgr[2] << "\n";
    return true;
  }

  ToolHost& Tools() { return workspace_.toolHost; }

  bool Pick(int x, int y, int sampleSize) {
    if (!Ready()) return false;
    return tools_.Pick(x, y, sampleSize, out_);
  }

  bool Measure(int x1, int y1, int x2, int y2, int unit) {
    if (!Ready()) return false;
    return tools_.Measure(x1, y1, x2, y2, unit, out_);
  }

  ~Runner() {
    tools_.Attach(nullptr);
    document_.reset();
  }

 private:
  bool Ready() {
    if (document_ && document_->HasImage()) return true;
    err_ << "lumaro-cli: no image: begin with new or open\n";
    return false;
  }
  void Fresh() {
    tools_.Attach(nullptr);
    document_.reset();
    document_ = std::make_unique<ImageDocument>(workspace_);
    tools_.Attach(document_.get());
  }

  QTextStream& out_;
  QTextStream& err_;
  Workspace workspace_;
  CliDialogs dialogs_;
  DocumentSession session_{dialogs_, {}, {}, {}, {}};
  std::unique_ptr<ImageDocument> document_;
  CliTools tools_{workspace_.toolHost};
};

}  // namespace

QString CliHelpText() {
  return QStringLiteral(
      "Usage: lumaro-cli [--scratch DIR] [--answer yes|no|cancel] STEP...\n"
      "\n"
      "Runs the steps in order on one image, without a window.\n"
      "\n"
      "Steps:\n"
      "  new W H [RES]        a white image of W x H pixels at RES pixels per inch\n"
      "                       (without RES: 2834 pixels per metre, 72 per inch)\n"
      "  open PATH            open a BMP, JPEG, GIF, TIFF or PNG file\n"
      "  save PATH [--jpeg-quality 1..12] [--tiff-compression none|lzw|zip|jpeg]\n"
      "                       save; the extension chooses the format (JPEG quality 8,\n"
      "                       TIFF without compression unless given)\n"
      "  info                 print size, resolution, layers, history and dirty flag as JSON\n"
      "  probe X Y            print the composite blue, green, red at pixel X, Y (0, 0 is top left)\n"
      "  fg #RRGGBB           set the foreground colour\n"
      "  bg #RRGGBB           set the background colour\n"
      "  swap-colors          swap the foreground and background colours\n"
      "  default-colors       black foreground, white background\n"
      "  pick X Y [--sample point|3x3|5x5]\n"
      "                       the eyedropper at pixel X, Y: the colour shown there (or the\n"
      "                       average around it) becomes the foreground colour; prints it\n"
      "  measure X1,Y1 X2,Y2 [--unit cm|in|px]\n"
      "                       a measure line; prints its readouts X, Y, W, H, A, D as JSON\n"
      "                       (centimetres unless given)\n"
      "\n"
      "Options:\n"
      "  --scratch DIR        folder of the scratch file (default: the cache folder)\n"
      "  --answer ANSWER      the answer to every question the editor would ask\n"
      "                       (yes, no or cancel; default yes)\n"
      "  -h, --help           this text\n"
      "\n"
      "Messages go to standard error. The run stops at the first step that fails.\n"
      "Exit code: 0 when every step succeeded, 1 when a step failed, 2 for a bad command line.\n");
}

int RunCli(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  QString scratch;
  int answer = kAnswerYes;
  int i = 0;
  auto usage = [&](const QString& what) {
    err << "lumaro-cli: " << what << "\n" << "Try 'lumaro-cli --help'.\n";
    return 2;
  };
  for (; i < arguments.size() && arguments[i].startsWith(QLatin1Char('-')); ++i) {
    const QString& option = arguments[i];
    if (option == QLatin1String("-h") || option == QLatin1String("--help")) {
      out << CliHelpText();
      return 0;
    }
    if (i + 1 >= arguments.size()) return usage(QStringLiteral("%1 needs a value").arg(option));
    if (option == QLatin1String("--scratch")) {
      scratch = arguments[++i];
    } else if (option == QLatin1String("--answer")) {
      const QString value = arguments[++i];
      if (value == QLatin1String("yes")) answer = kAnswerYes;
      else if (value == QLatin1String("no")) answer = kAnswerNo;
      else if (value == QLatin1String("cancel")) answer = kAnswerCancel;
      else return usage(QStringLiteral("--answer takes yes, no or cancel"));
    } else {
      return usage(QStringLiteral("unknown option %1").arg(option));
    }
  }
  if (i >= arguments.size()) return usage(QStringLiteral("no steps given"));

  // Parse every step before running any, so that a typo fails before work is done.
  struct Step {
    QString verb;
    QStringList args;
    int jpegQuality = 8;
    int tiffCompression = 1;
    int option = 0;  // pick: the sample size; measure: the unit
  };
  std::vector<Step> steps;
  while (i < arguments.size()) {
    Step step;
    step.verb = arguments[i++];
    auto take = [&](int count) {
      for (int k = 0; k < count && i < arguments.size(); ++k) step.args << arguments[i++];
      return step.args.size() == count;
    };
    auto isNumber = [&](int index) {
      int unused = 0;
      return index < arguments.size() && ToInt(arguments[index], unused);
    };
    if (step.verb == QLatin1String("new")) {
      if (!take(2)) return usage(QStringLiteral("new needs W H"));
      if (isNumber(i)) step.args << arguments[i++];
    } else if (step.verb == QLatin1String("open")) {
      if (!take(1)) return usage(QStringLiteral("open needs PATH"));
    } else if (step.verb == QLatin1String("save")) {
      if (!take(1)) return usage(QStringLiteral("save needs PATH"));
      while (i < arguments.size() && arguments[i].startsWith(QLatin1String("--"))) {
        const QString option = arguments[i++];
        if (i >= arguments.size()) return usage(QStringLiteral("%1 needs a value").arg(option));
        const QString value = arguments[i++];
        if (option == QLatin1String("--jpeg-quality")) {
          if (!ToInt(value, step.jpegQuality) || step.jpegQuality < 1 || step.jpegQuality > 12)
            return usage(QStringLiteral("--jpeg-quality takes 1 to 12"));
        } else if (option == QLatin1String("--tiff-compression")) {
          if (value == QLatin1String("none")) step.tiffCompression = 1;
          else if (value == QLatin1String("lzw")) step.tiffCompression = 5;
          else if (value == QLatin1String("zip")) step.tiffCompression = 8;
          else if (value == QLatin1String("jpeg")) step.tiffCompression = 7;
          else return usage(QStringLiteral("--tiff-compression takes none, lzw, zip or jpeg"));
        } else {
          return usage(QStringLiteral("unknown save option %1").arg(option));
        }
      }
    } else if (step.verb == QLatin1String("info")) {
    } else if (step.verb == QLatin1String("probe")) {
      if (!take(2)) return usage(QStringLiteral("probe needs X Y"));
    } else if (step.verb == QLatin1String("fg") || step.verb == QLatin1String("bg")) {
      if (!take(1) || !ParseHexColour(step.args[0])) return usage(step.verb + QStringLiteral(" needs #RRGGBB"));
    } else if (step.verb == QLatin1String("swap-colors") || step.verb == QLatin1String("default-colors")) {
    } else if (step.verb == QLatin1String("pick")) {
      if (!take(2) || !isNumber(i - 1) || !isNumber(i - 2)) return usage(QStringLiteral("pick needs X Y"));
      step.option = 1;
      if (i + 1 < arguments.size() && arguments[i] == QLatin1String("--sample")) {
        const QString value = arguments[i + 1];
        i += 2;
        if (value == QLatin1String("point")) step.option = 1;
        else if (value == QLatin1String("3x3")) step.option = 3;
        else if (value == QLatin1String("5x5")) step.option = 5;
        else return usage(QStringLiteral("--sample takes point, 3x3 or 5x5"));
      }
    } else if (step.verb == QLatin1String("measure")) {
      if (!take(2) || !ParsePoint(step.args[0]) || !ParsePoint(step.args[1]))
        return usage(QStringLiteral("measure needs X1,Y1 X2,Y2"));
      step.option = int(MeasureUnit::Centimetres);
      if (i + 1 < arguments.size() && arguments[i] == QLatin1String("--unit")) {
        const QString value = arguments[i + 1];
        i += 2;
        if (value == QLatin1String("cm")) step.option = int(MeasureUnit::Centimetres);
        else if (value == QLatin1String("in")) step.option = int(MeasureUnit::Inches);
        else if (value == QLatin1String("px")) step.option = int(MeasureUnit::Pixels);
        else return usage(QStringLiteral("--unit takes cm, in or px"));
      }
    } else {
      return usage(QStringLiteral("unknown step %1").arg(step.verb));
    }
    steps.push_back(step);
  }

  PromptToStream prompt(err, answer);
  InstallPrompt(&prompt);
  int result = 0;
  {
    Runner runner(out, err);
    if (!runner.OpenStore(scratch)) result = 1;
    for (const Step& step : steps) {
      if (result != 0) break;
      bool ok = false;
      if (step.verb == QLatin1String("new")) {
        int w = 0, h = 0, res = 0;
        ok = ToInt(step.args[0], w) && ToInt(step.args[1], h) && (step.args.size() < 3 || ToInt(step.args[2], res));
        if (!ok || (step.args.size() == 3 && (res < 1 || res >= 2000))) {
          err << "lumaro-cli: new: W, H and RES must be whole numbers (RES 1 to 1999)\n";
          ok = false;
        } else {
          ok = runner.New(w, h, res);
        }
      } else if (step.verb == QLatin1String("open")) {
        ok = runner.Open(step.args[0]);
      } else if (step.verb == QLatin1String("save")) {
        ok = runner.Save(step.args[0], step.jpegQuality, step.tiffCompression);
      } else if (step.verb == QLatin1String("info")) {
        ok = runner.Info();
      } else if (step.verb == QLatin1String("probe")) {
        int x = 0, y = 0;
        ok = ToInt(step.args[0], x) && ToInt(step.args[1], y) && runner.Probe(x, y);
      } else if (step.verb == QLatin1String("fg")) {
        runner.Tools().SetColors(*ParseHexColour(step.args[0]), runner.Tools().Background());
        ok = true;
      } else if (step.verb == QLatin1String("bg")) {
        runner.Tools().SetColors(runner.Tools().Foreground(), *ParseHexColour(step.args[0]));
        ok = true;
      } else if (step.verb == QLatin1String("swap-colors")) {
        runner.Tools().SwapColors();
        ok = true;
      } else if (step.verb == QLatin1String("default-colors")) {
        runner.Tools().ResetColors();
        ok = true;
      } else if (step.verb == QLatin1String("pick")) {
        int x = 0, y = 0;
        ok = ToInt(step.args[0], x) && ToInt(step.args[1], y) && runner.Pick(x, y, step.option);
      } else if (step.verb == QLatin1String("measure")) {
        const PixelPoint from = *ParsePoint(step.args[0]);
        const PixelPoint to = *ParsePoint(step.args[1]);
        ok = runner.Measure(from.x, from.y, to.x, to.y, step.option);
      }
      out.flush();
      err.flush();
      if (!ok) result = 1;
    }
  }
  InstallPrompt(nullptr);
  return result;
}

}  // namespace lumaro
