/*
 * Gathers the picture files of fixed sizes into one QIcon, passing over a size whose file is
 * absent.
 */
#include "host/x11/program_icon.h"

#include <QFile>

namespace zuna::qt {

QIcon ProgramIcon(const std::string& exeFolder) {
    QIcon icon;
    for (const char* size : {"16", "32", "48", "64"}) {
        const QString file = QString::fromStdString(exeFolder + "icons/zuna-" + size + ".png");
        if (QFile::exists(file)) icon.addFile(file);
    }
    return icon;
}

}  // namespace zuna::qt
