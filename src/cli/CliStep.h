#pragma once
// The steps of lumaro-cli as a table: each step names its verb, its
// arguments and options, checks them before anything runs, and runs on the
// session. Each feature adds its steps with one Append function.
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "tools/CanvasViewGeometry.h"

namespace lumaro {

class CliSession;

// One step of the command line as given.
struct CliStep {
  QString verb;
  QStringList args;
  QMap<QString, QString> options;  // "--name" -> value ("" for a flag)

  bool Has(const QString& option) const { return options.contains(option); }
  QString Option(const QString& option, const QString& fallback = QString()) const {
    return options.value(option, fallback);
  }
};

struct CliStepSpec {
  QString verb{};
  QString synopsis{};  // the arguments as the help shows them
  QString help{};      // one or more lines
  int minArgs = 0;
  int maxArgs = 0;   // arguments beyond minArgs are taken only when they are whole numbers or points X,Y
  QStringList valueOptions{};  // options followed by a value
  QStringList flags{};         // options without one
  // The command line is wrong: the text to show (checked before any step runs).
  std::function<QString(const CliStep&)> check{};
  std::function<bool(CliSession&, const CliStep&)> run{};
};

// Parsing helpers shared by the steps.
bool ToInt(const QString& text, int& value);
std::optional<int> IntArg(const QString& text);
// "X,Y" in document pixels.
std::optional<PixelPoint> ParsePoint(const QString& text);
// The position of value among words, or nothing.
std::optional<int> WordIndex(const QString& value, const QStringList& words);

// The steps of each feature.
void AppendDocumentSteps(std::vector<CliStepSpec>& steps);
void AppendToolSteps(std::vector<CliStepSpec>& steps);
void AppendLayerSteps(std::vector<CliStepSpec>& steps);
void AppendSelectionSteps(std::vector<CliStepSpec>& steps);
void AppendSelectionToolSteps(std::vector<CliStepSpec>& steps);
void AppendAdjustSteps(std::vector<CliStepSpec>& steps);
void AppendCurvesSteps(std::vector<CliStepSpec>& steps);
void AppendFilterSteps(std::vector<CliStepSpec>& steps);
void AppendPaintSteps(std::vector<CliStepSpec>& steps);

}  // namespace lumaro
