#include "host/qt/qt_popup_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMenu>

#include "host/x11/x11.h"

namespace zuna::qt {

namespace {

// How soon after it opened a menu closed by the program's deactivation counts as never seen.
constexpr qint64 kDeactivationMomentMs = 300;

// Notes whether the program became inactive while it watches (which closes every popup).
class DeactivationWatch final : public QObject {
public:
    DeactivationWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~DeactivationWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    DeactivationWatch(const DeactivationWatch&) = delete;
    DeactivationWatch& operator=(const DeactivationWatch&) = delete;

    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == QCoreApplication::instance() && e->type() == QEvent::ApplicationDeactivate)
            seen = true;
        return false;
    }
};

}  // namespace

int QtPopupMenu::popup(const std::vector<MenuItem>& items) {
    QMenu menu(owner_);
    menu.setTitle(QStringLiteral("ﾎﾟｯﾌﾟｱｯﾌﾟﾒﾆｭｰ用"));
    std::vector<QAction*> actions;
    for (const MenuItem& item : items) {
        if (item.caption == "-") {
            actions.push_back(menu.addSeparator());
            continue;
        }
        QAction* a = menu.addAction(QString::fromStdString(item.caption));
        a->setCheckable(item.checked);
        a->setChecked(item.checked);
        a->setEnabled(item.enabled);
        actions.push_back(a);
    }
    // Qt closes every popup when the program counts itself inactive, which it does a moment
    // after the focus has left it (the settings dialog minimised, a message closed). A menu
    // opened in that moment would vanish at once, before the user could see it: it opens again,
    // once. A menu the user leaves open and then goes to another program still closes.
    const QPoint at = QCursor::pos();
    QAction* chosen = nullptr;
    for (int attempt = 0; attempt < 2; ++attempt) {
        DeactivationWatch watch;
        QElapsedTimer open;
        open.start();
        chosen = menu.exec(at);
        if (chosen || !watch.seen || open.elapsed() > kDeactivationMomentMs) break;
        qCDebug(lcX11, "menu closed by the program's deactivation as it opened: again");
    }
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (actions[i] == chosen) return static_cast<int>(i);
    return -1;
}

}  // namespace zuna::qt
