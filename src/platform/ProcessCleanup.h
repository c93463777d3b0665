#pragma once
// Removing the scratch file when the process ends, also when it ends through a
// fatal signal. (A killed process cannot clean up; its stale file is taken over
// and emptied by the next start.)
#include <QString>

namespace lumaro {

// Remembers path and unlinks it at exit and on SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT. One path at a time;
// an empty path forgets it.
void RemoveFileWhenProcessEnds(const QString& path);

}  // namespace lumaro
