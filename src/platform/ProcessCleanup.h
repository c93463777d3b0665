#pragma once
// Removing the scratch file when the process ends, also when it ends through a
// fatal signal. (A killed process cannot clean up; the next start removes its
// stale file.)
#include <QString>

namespace lumaro {

// Remembers path and unlinks it at exit and on SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, as long as it still
// names the file it named here. One path at a time; an empty path forgets it.
void RemoveFileWhenProcessEnds(const QString& path);

}  // namespace lumaro
