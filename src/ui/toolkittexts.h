#pragma once

#include <QString>

// The toolkit's own texts (the standard buttons of the message boxes, the menus of the text
// boxes) come in English. The program speaks Slovak whatever the locale, so they are loaded
// in Slovak from the toolkit's translations (Debian's qt6-translations-l10n).
namespace ToolkitTexts {

// Where the toolkit's translations are installed.
QString defaultFolder();

// Installs the Slovak texts of the toolkit (qtbase_sk.qm in folder) into the application.
// False when they are not there; the toolkit's English texts stay then.
bool installSlovak(const QString &folder = defaultFolder());

} // namespace ToolkitTexts
