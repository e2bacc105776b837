// Qt's own texts after the program installs its translation: the standard buttons of every
// message box and dialog, the picture dialog's and the folder chooser's labels and buttons.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <memory>
#include <ostream>

#include "host/translations/translations.h"

QT_BEGIN_NAMESPACE
// Failures show the text, not its UTF-16 units.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

QString buttonText(QDialogButtonBox::StandardButton which) {
    QDialogButtonBox box(which);
    return box.button(which)->text();
}

QString labelText(const QFileDialog& d, const char* name) {
    auto* label = d.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("(no label)");
}

std::unique_ptr<QFileDialog> widgetDialog(QFileDialog::FileMode mode) {
    auto d =
        std::make_unique<QFileDialog>(nullptr, QStringLiteral("絵の選択"), QStringLiteral("/"));
    // The widget-based dialog, as Qt shows it on a desktop without a platform file dialog.
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setFileMode(mode);
    return d;
}

}  // namespace

TEST(ToolkitTranslations, StandardButtonsReadInJapanese) {
    // English before: the check below can tell the difference.
    ASSERT_EQ(buttonText(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
    ASSERT_TRUE(zuna::qt::installToolkitTranslations(*qApp));
    const struct {
        QDialogButtonBox::StandardButton button;
        const char16_t* text;
    } cases[] = {
        {QDialogButtonBox::Ok, u"OK"},
        {QDialogButtonBox::Cancel, u"キャンセル"},
        {QDialogButtonBox::Open, u"開く"},
        {QDialogButtonBox::Save, u"保存"},
        {QDialogButtonBox::Yes, u"はい(&Y)"},
        {QDialogButtonBox::No, u"いいえ(&N)"},
        {QDialogButtonBox::Discard, u"変更を破棄"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(buttonText(c.button), QString::fromUtf16(c.text)) << int(c.button);
}

TEST(ToolkitTranslations, FileDialogsReadInJapanese) {
    zuna::qt::installToolkitTranslations(*qApp);
    auto picture = widgetDialog(QFileDialog::ExistingFile);
    EXPECT_EQ(labelText(*picture, "lookInLabel"), QStringLiteral("アドレス:"));
    EXPECT_EQ(labelText(*picture, "fileNameLabel"), QStringLiteral("ファイル名(&N):"));
    EXPECT_EQ(labelText(*picture, "fileTypeLabel"), QStringLiteral("ファイルの種類:"));
    auto folder = widgetDialog(QFileDialog::Directory);
    folder->setOption(QFileDialog::ShowDirsOnly);
    EXPECT_EQ(labelText(*folder, "fileNameLabel"), QStringLiteral("ディレクトリ:"));
    QStringList buttons;
    for (auto* b : folder->findChildren<QPushButton*>()) buttons << b->text();
    EXPECT_TRUE(buttons.contains(QStringLiteral("選択(&C)"))) << buttons.join(u'|').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("キャンセル"))) << buttons.join(u'|').toStdString();
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
