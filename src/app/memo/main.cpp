// zuna-memo: zuna's own small text editor, in which the mascot shows its explanations.

#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QString>

#include "edit_area_link.h"
#include "host/translations/translations.h"
#include "host/x11/edit_link.h"
#include "host/x11/program_icon.h"
#include "memo_edit.h"
#include "memo_window.h"

namespace {

// The file to edit, as Qt's file classes name it. They take texts, which hold a name that is
// not UTF-8 only with its odd bytes replaced: a folder so named becomes the current folder, and
// the file is named through the kernel's link to it (saving makes the name absolute, which
// would take the current folder's name as a text again).
QString FileArgument(const char* arg) {
    const QByteArray bytes(arg);
    QString whole = QFile::decodeName(bytes);
    const qsizetype slash = bytes.lastIndexOf('/');
    if (QFile::encodeName(whole) == bytes || slash < 0) return whole;
    const QByteArray folder = slash == 0 ? QByteArray("/") : bytes.left(slash);
    const QString name = QFile::decodeName(bytes.mid(slash + 1));
    if (QFile::encodeName(name) != bytes.mid(slash + 1) || ::chdir(folder.constData()) != 0)
        return whole;
    return QStringLiteral("/proc/self/cwd/") + name;
}

}  // namespace

int main(int argc, char* argv[]) {
    // The file name is taken as it stands, before Qt looks for options of its own among the
    // arguments: "-style x.txt" is a file, not an option.
    const QString path = argc > 1 ? FileArgument(argv[1]) : QString();
    // The mascot reaches the text area through the X server, also in a Wayland session.
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen") qputenv("QT_QPA_PLATFORM", "xcb");
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QString::fromUtf8(zuna::editlink::kProgram));
    zuna::qt::installToolkitTranslations(app);
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    // The program's icon, shipped beside the editor, on every window of the editor.
    QApplication::setWindowIcon(
        zuna::qt::ProgramIcon(QCoreApplication::applicationDirPath().toStdString() + "/"));

    zuna::memo::MemoWindow window(path);
    new zuna::memo::EditAreaLink(window.edit());
    window.load();
    window.show();
    return app.exec();
}
