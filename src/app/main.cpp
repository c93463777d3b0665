// Lumaro: start-up from the command line.
#include <QApplication>
#include <QFile>
#include <cstdio>

#include "app/CLumaroApp.h"
#include "workspace/CommandLine.h"
#include "workspace/Installation.h"
#include "ui/ChineseTranslations.h"
#include "ui/QtMessagePrompt.h"

namespace {

void Print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

}  // namespace

// Returns 0 after help or a complete uninstall, 1 when the uninstall is incomplete or InitInstance
// fails, 2 for a wrong command line, and otherwise the event loop's result.
int main(int argc, char** argv) {
  using namespace lumaro;
  // --uninstall and --help need no display, so they are answered before the
  // window system starts.
  QStringList raw;
  for (int i = 0; i < argc; ++i) raw << QFile::decodeName(argv[i]);
  // An error found here is not reported yet, because argv may still hold Qt's own options.
  // QApplication removes those, and the second parse reports what is still wrong.
  const CommandLine early = ParseCommandLine(raw);
  if (early.error.isEmpty() && early.help) {
    Print(stdout, QString(early.helpText).replace(QStringLiteral("<executable_name>"), QStringLiteral("lumaro")));
    return 0;
  }
  if (early.error.isEmpty() && early.uninstall) {
    if (UninstallLumaro() != 1) {
      Print(stderr, QStringLiteral("lumaro: 卸载未能完成，部分文件未能删除。\n"));
      return 1;
    }
    Print(stdout, QStringLiteral("Lumaro已经从您的计算机上卸载。\n"));
    return 0;
  }

  QApplication application(argc, argv);
  InstallChineseTranslations(application);
  // The window system has taken its own options out of the arguments.
  const CommandLine commandLine = ParseCommandLine(QApplication::arguments());
  if (!commandLine.error.isEmpty()) {
    Print(stderr, QStringLiteral("lumaro: %1\n").arg(commandLine.error));
    return 2;
  }

  QtMessagePrompt prompt;
  // The prompt stays installed until the inner block has destroyed app, so it is there during
  // shutdown too. It is uninstalled before it goes out of scope itself.
  InstallPrompt(&prompt);
  int result = 1;
  {
    StartOptions options;
    options.startupWait = !commandLine.noStartupWait;
    options.quitAfterFirstPaint = commandLine.quitAfterFirstPaint;
    CLumaroApp app(options);
    if (app.InitInstance(commandLine.files)) result = QApplication::exec();
  }
  InstallPrompt(nullptr);
  return result;
}
