#pragma once
// The decisions of start-up, without windows: the start conditions (one copy
// per user, installed or the install prompt), opening the scratch store, the
// wait of the start-up dialog and the display-depth check. The window side
// supplies the install prompt; every message goes through the prompt.
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/FileSystem.h"

namespace lumaro {

class InstanceLock;
class Workspace;

// The answers of the install prompt.
enum InstallChoice : int { kInstallAndRun = 1, kRunWithoutInstalling = 2, kQuitInstall = 3 };

// Step 1 of start-up. 1: start-up goes on; 0: the application ends.
// askInstallChoice shows the install prompt and returns an InstallChoice.
int CheckStartConditions(InstanceLock& lock, const std::function<int()>& askInstallChoice, const QString& executable,
                         FileSystem& fileSystem = SystemFileSystem());

// True when the program file lies on a local fixed disk (or where that cannot be told).
bool ProgramOnFixedDisk(const QString& executable, FileSystem& fileSystem = SystemFileSystem());

// Chooses the scratch directory, opens the store there and arranges for the
// scratch file to go when the process ends, however it ends. 1 on success;
// otherwise the user is told and 0 returned.
int OpenScratchStore(Workspace& workspace, FileSystem& fileSystem = SystemFileSystem());

// How much longer the start-up dialog stays up after elapsedMs: the rest of 5
// seconds, at most 3 seconds.
int StartupDialogWaitMs(int64_t elapsedMs);

// Tells the user when the display shows fewer than 24 bits per pixel. 1 when
// the depth is enough.
int CheckDisplayDepth(int bitsPerPixel);

// The texts of start-up.
QString AlreadyRunningText();
QString ScratchFailedText();

}  // namespace lumaro
