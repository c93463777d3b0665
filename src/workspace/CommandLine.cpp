/*
 * Turns the program arguments into a CommandLine with Qt's parser and leaves acting on them to the
 * caller. The options have to be registered before parse runs, and their values are read out only
 * once it succeeds.
 */
#include "workspace/CommandLine.h"

#include <QCommandLineParser>

namespace lumaro {

CommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Lumaro 图像处理软件"));
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help."));
  const QCommandLineOption uninstall(QStringLiteral("uninstall"),
                                     QStringLiteral("Remove the settings, the desktop entry and the .lvd file type."));
  const QCommandLineOption noWait(QStringLiteral("no-startup-wait"),
                                  QStringLiteral("Do not keep the start-up dialog up for its extra seconds."));
  parser.addOption(help);
  parser.addOption(uninstall);
  parser.addOption(noWait);
  const QCommandLineOption quitAfterPaint(QStringLiteral("quit-after-first-paint"),
                                          QStringLiteral("Quit once the first document is shown completely (for timing)."));
  parser.addOption(quitAfterPaint);
  parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Image files to open."), QStringLiteral("[files...]"));

  CommandLine result;
  // parse() reports an unknown option through its return value, where process() would print a
  // message and exit. On failure only error is set, and the other fields keep their defaults.
  if (!parser.parse(arguments)) {
    result.error = parser.errorText();
    return result;
  }
  result.help = parser.isSet(help);
  // Filled on each successful parse, whether or not help was asked for.
  result.helpText = parser.helpText();
  result.uninstall = parser.isSet(uninstall);
  result.noStartupWait = parser.isSet(noWait);
  result.quitAfterFirstPaint = parser.isSet(quitAfterPaint);
  result.files = parser.positionalArguments();
  return result;
}

}  // namespace lumaro
