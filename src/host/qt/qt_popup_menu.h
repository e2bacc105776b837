#pragma once
// The mascot's popup menu on Qt.

#include <vector>

#include "state/platform.h"

class QWidget;

namespace zuna::qt {

class QtPopupMenu final : public PopupMenu {
public:
    explicit QtPopupMenu(QWidget* owner) : owner_(owner) {}
    int popup(const std::vector<MenuItem>& items) override;

private:
    QWidget* owner_;
};

}  // namespace zuna::qt
