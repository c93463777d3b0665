#pragma once
// The toolkit's own texts (the file dialogs, standard buttons, the window
// menu of document windows) in Simplified Chinese: the toolkit's translations
// are loaded from its translations folder and the default locale becomes
// Chinese (China), so dates and numbers in its dialogs follow it too.
class QCoreApplication;

namespace lumaro {

// Installs the translations in the application. False when the toolkit's
// Chinese translations are not installed (its texts then stay in English).
bool InstallChineseTranslations(QCoreApplication& application);

}  // namespace lumaro
