// zuna-memo: zuna's own small text editor, in which the mascot shows its explanations.

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QString>

#include "edit_area_link.h"
#include "memo_edit.h"
#include "memo_window.h"
#include "platform/qt/translations.h"

int main(int argc, char* argv[]) {
    // The file name is taken as it stands, before Qt looks for options of its own among the
    // arguments: "-style x.txt" is a file, not an option.
    const QString path = argc > 1 ? QFile::decodeName(argv[1]) : QString();
    // The mascot reaches the text area through the X server, also in a Wayland session.
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen") qputenv("QT_QPA_PLATFORM", "xcb");
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("zuna-memo"));
    zuna::qt::installToolkitTranslations(app);
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    // The program's icon, shipped beside the editor, on every window of the editor.
    QIcon icon;
    for (const char* size : {"16", "32", "48", "64"}) {
        const QString file =
            QCoreApplication::applicationDirPath() + "/icons/zuna-" + size + ".png";
        if (QFile::exists(file)) icon.addFile(file);
    }
    QApplication::setWindowIcon(icon);

    zuna::memo::MemoWindow window(path);
    new zuna::memo::EditAreaLink(window.edit());
    window.load();
    window.show();
    return app.exec();
}
