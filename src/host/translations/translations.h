#pragma once
// The toolkit's own texts (standard buttons, file and folder choosers) in Japanese, like every
// text of the program.

class QCoreApplication;

namespace zuna::qt {

// Installs Qt's Japanese translation (qtbase_ja from Qt's translations folder, Debian's
// qt6-translations-l10n) into the application; false, with the English texts kept, when it is
// missing.
bool installToolkitTranslations(QCoreApplication& app);

}  // namespace zuna::qt
