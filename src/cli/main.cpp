// lumaro-cli: the document commands of the editor from the command line.
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "cli/CliRunner.h"

// Opens text streams over stdout and stderr, hands RunCli the arguments without the program name
// and returns its result as the exit code; 2 also results when either stream cannot be opened.
int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QFile outFile;
  QFile errFile;
  if (!outFile.open(stdout, QIODevice::WriteOnly) || !errFile.open(stderr, QIODevice::WriteOnly)) return 2;
  QTextStream out(&outFile);
  QTextStream err(&errFile);
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  const int result = lumaro::RunCli(arguments, out, err);
  out.flush();
  err.flush();
  return result;
}
