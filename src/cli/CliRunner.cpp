/*
 * Turns the command line into steps and runs them in order on one session. RunCli reads the
 * leading options, finds each verb in the step table, gathers its options and arguments and calls
 * its check; only when the whole line has passed does it open the session and call the run
 * functions. The small parsers serve both phases: the checks use them to refuse bad text, and the
 * run functions then rely on them to succeed. Editor questions during a run are printed and
 * answered by an installed prompt.
 */
#include "cli/CliRunner.h"

#include <algorithm>

#include "cli/CliSession.h"
#include "cli/CliStep.h"
#include "platform/MessagePrompt.h"

namespace lumaro {

bool ToInt(const QString& text, int& value) {
  // Plain decimal only: an optional minus and digits (no plus sign, blanks or
  // other bases), within the range of int.
  const qsizetype first = text.startsWith(QLatin1Char('-')) ? 1 : 0;
  // Refuses the empty text and a lone minus, which have no digits.
  if (text.size() == first) return false;
  for (qsizetype i = first; i < text.size(); ++i)
    if (text[i].unicode() < u'0' || text[i].unicode() > u'9') return false;
  bool ok = false;
  // Digits alone may still be too large: "99999999999" passes the loop, and only ok tells that it
  // does not fit an int.
  value = text.toInt(&ok, 10);
  return ok;
}

std::optional<int> IntArg(const QString& text) {
  int value = 0;
  if (!ToInt(text, value)) return std::nullopt;
  return value;
}

std::optional<PixelPoint> ParsePoint(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(','));
  PixelPoint point;
  // Exactly two parts are needed, so "3" and "3,4,5" fail, and "3, 4" fails on the blank. The size
  // is tested first because the parts are then read by index.
  if (parts.size() != 2 || !ToInt(parts[0], point.x) || !ToInt(parts[1], point.y)) return std::nullopt;
  return point;
}

// The match is exact, including upper and lower case. Callers store the place as a setting, so the
// order of their lists has meaning.
std::optional<int> WordIndex(const QString& value, const QStringList& words) {
  const qsizetype index = words.indexOf(value);
  if (index < 0) return std::nullopt;
  return int(index);
}

namespace {

// The editor's message boxes: the text goes to standard error, the answer is
// the one the command line chose.
class PromptToStream : public MessagePrompt {
 public:
  PromptToStream(QTextStream& err, int questionAnswer) : err_(err), answer_(questionAnswer) {}
  // The session is borrowed and may be null; RunCli clears it before the session ends.
  void CountInto(CliSession* session) { session_ = session; }
  int Ask(const PromptRequest& request) override {
    err_ << "lumaro-cli: " << request.text << "\n";
    err_.flush();
    if (session_) session_->CountMessage();
    switch (request.buttons) {
      case PromptButtons::Ok:
        return kAnswerOk;
      case PromptButtons::OkCancel:
        // This box has no yes or no: yes becomes OK, while no and cancel both become Cancel.
        return answer_ == kAnswerYes ? kAnswerOk : kAnswerCancel;
      case PromptButtons::YesNo:
        // This box has no cancel, so the more careful answer No stands in for it.
        return answer_ == kAnswerCancel ? kAnswerNo : answer_;
      case PromptButtons::YesNoCancel:
        return answer_;
    }
    return answer_;
  }

 private:
  QTextStream& err_;
  int answer_;
  CliSession* session_ = nullptr;
};

const std::vector<CliStepSpec>& StepTable() {
  // Built once, on first use, and not changed afterwards, so the pointers FindStep hands out stay
  // valid for the whole run.
  static const std::vector<CliStepSpec> table = [] {
    std::vector<CliStepSpec> steps;
    AppendDocumentSteps(steps);
    AppendToolSteps(steps);
    AppendLayerSteps(steps);
    AppendSelectionSteps(steps);
    AppendSelectionToolSteps(steps);
    AppendAdjustSteps(steps);
    AppendCurvesSteps(steps);
    AppendFilterSteps(steps);
    AppendPaintSteps(steps);
    return steps;
  }();
  return table;
}

const CliStepSpec* FindStep(const QString& verb) {
  for (const CliStepSpec& spec : StepTable())
    if (spec.verb == verb) return &spec;
  return nullptr;
}

}  // namespace

QString CliHelpText() {
  QString text = QStringLiteral(
      "Usage: lumaro-cli [--scratch DIR] [--answer yes|no|cancel] STEP...\n"
      "\n"
      "Runs the steps in order on one image, without a window.\n"
      "\n"
      "Steps:\n");
  for (const CliStepSpec& spec : StepTable()) {
    const QString head = QStringLiteral("  ") + spec.verb + (spec.synopsis.isEmpty() ? "" : " " + spec.synopsis);
    const QStringList lines = spec.help.split(QLatin1Char('\n'));
    // The help column starts at 23, and a head of at most 22 leaves at least one blank. "
    // layer-opacity P" is 17 long and is padded by 6; a longer head gets a line to itself.
    if (head.size() <= 22) {
      text += head.leftJustified(23, QLatin1Char(' ')) + lines.front() + "\n";
    } else {
      text += head + "\n" + QString(23, QLatin1Char(' ')) + lines.front() + "\n";
    }
    for (qsizetype i = 1; i < lines.size(); ++i) text += QString(23, QLatin1Char(' ')) + lines[i] + "\n";
  }
  text += QStringLiteral(
      "\n"
      "Points are X,Y in document pixels (0,0 is the top-left pixel); colours are #RRGGBB.\n"
      "An option belongs to the step before it.\n"
      "\n"
      "Options:\n"
      "  --scratch DIR        folder of the scratch file (default: the cache folder)\n"
      "  --answer ANSWER      the answer to every question the editor would ask\n"
      "                       (yes, no or cancel; default yes)\n"
      "  -h, --help           this text\n"
      "\n"
      "Messages go to standard error. The run stops at the first step that fails.\n"
      "Exit code: 0 when every step succeeded, 1 when a step failed, 2 for a bad command line.\n");
  return text;
}

int RunCli(const QStringList& arguments, QTextStream& out, QTextStream& err, FileSystem& fileSystem) {
  QString scratch;
  int answer = kAnswerYes;
  int i = 0;
  auto usage = [&](const QString& what) {
    err << "lumaro-cli: " << what << "\n" << "Try 'lumaro-cli --help'.\n";
    return 2;
  };
  // Program options end at the first word without a leading dash, which is the first verb.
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

  // Every step is understood before any runs, so that a typo fails before work is done.
  std::vector<std::pair<const CliStepSpec*, CliStep>> steps;
  while (i < arguments.size()) {
    CliStep step;
    step.verb = arguments[i++];
    const CliStepSpec* spec = FindStep(step.verb);
    if (!spec) return usage(QStringLiteral("unknown step %1").arg(step.verb));
    // Options may come before the step's arguments as well as after them.
    const auto takeOptions = [&]() -> QString {
      // Only two dashes mark a step option, so a negative number such as -5 is left for the
      // arguments. An option given twice keeps the last value.
      while (i < arguments.size() && arguments[i].startsWith(QLatin1String("--"))) {
        const QString option = arguments[i++];
        if (spec->flags.contains(option)) {
          step.options[option] = QString();
        } else if (spec->valueOptions.contains(option)) {
          if (i >= arguments.size()) return QStringLiteral("%1 needs a value").arg(option);
          step.options[option] = arguments[i++];
        } else {
          return QStringLiteral("unknown %1 option %2").arg(step.verb, option);
        }
      }
      return {};
    };
    if (const QString problem = takeOptions(); !problem.isEmpty()) return usage(problem);
    // Required arguments are taken as they stand, even if they look like a verb; judging them is
    // left to the check.
    for (int k = 0; k < spec->minArgs; ++k) {
      if (i >= arguments.size()) {
        // Cuts the optional part from the synopsis for the message: "DX DY [--mode
        // source|destination]" becomes "DX DY".
        const QString needs = spec->synopsis.section(QLatin1String(" ["), 0, 0);
        return usage(QStringLiteral("%1 needs %2").arg(step.verb, needs));
      }
      step.args << arguments[i++];
    }
    // Nothing marks the end of a step, so further arguments are taken only while they read as a
    // number or a point. In "brush 1,1 5,5 undo" the word "undo" ends the list and becomes the
    // next verb.
    while (step.args.size() < spec->maxArgs && i < arguments.size() && (IntArg(arguments[i]) || ParsePoint(arguments[i])))
      step.args << arguments[i++];
    if (const QString problem = takeOptions(); !problem.isEmpty()) return usage(problem);
    if (spec->check) {
      const QString problem = spec->check(step);
      if (!problem.isEmpty()) return usage(problem);
    }
    steps.emplace_back(spec, std::move(step));
  }

  // Declared before the session so that it outlives it; the installed pointer refers to this local
  // object.
  PromptToStream prompt(err, answer);
  InstallPrompt(&prompt);
  int result = 0;
  {
    CliSession session(out, err, fileSystem);
    prompt.CountInto(&session);
    // A store that cannot be opened sets the result to 1, and the loop then ends before its first
    // step.
    if (!session.OpenStore(scratch)) result = 1;
    for (const auto& [spec, step] : steps) {
      if (result != 0) break;
      const bool ok = spec->run(session, step);
      out.flush();
      err.flush();
      if (!ok) result = 1;
    }
    // Done while the session still exists, so that a message shown during its destruction is
    // printed but no longer counted into it.
    prompt.CountInto(nullptr);
  }
  // Removed before the prompt goes out of scope, so that no pointer to it is left behind.
  InstallPrompt(nullptr);
  return result;
}

}  // namespace lumaro
