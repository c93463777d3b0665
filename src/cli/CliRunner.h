#pragma once
// lumaro-cli: the editor's document commands without a window. The steps run
// in order on one document; messages that the editor would show in a box go
// to standard error; the first failing step ends the run.
#include <QString>
#include <QStringList>
#include <QTextStream>

#include "platform/FileSystem.h"

namespace lumaro {

QString CliHelpText();

// Runs the arguments (without the program name). out receives the results of
// info and probe. Returns the exit code: 0 when every step succeeded, 1 when
// a step failed, 2 for a command line that cannot be understood.
// The scratch file lives on fileSystem.
int RunCli(const QStringList& arguments, QTextStream& out, QTextStream& err,
           FileSystem& fileSystem = SystemFileSystem());

}  // namespace lumaro
