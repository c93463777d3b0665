#pragma once
// The command line: file paths to open (after "--" everything is a path),
// --uninstall, and --no-startup-wait (the start-up dialog does not hold
// start-up for its extra seconds).
#include <QString>
#include <QStringList>

namespace lumaro {

struct CommandLine {
  QStringList files;
  bool uninstall = false;
  bool noStartupWait = false;
  bool quitAfterFirstPaint = false;
  bool help = false;
  QString helpText;
  QString error;  // not empty when the arguments are not understood
};

// arguments[0] is the program name.
CommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace lumaro
