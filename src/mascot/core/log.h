#pragma once
// The logging categories of the mascot's logic, one per subsystem. They carry what a failure
// leaves unsaid: one line for a failure that is otherwise silent, or the reason behind a
// message box, which itself stays as it is. Warnings show by default; Qt's logging rules
// (QT_LOGGING_RULES) turn a category off or on.

#include <QLoggingCategory>

namespace zuna {

// zuna.settings: a settings file that is refused, or that refuses a write.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
// zuna.picture: a picture that cannot be shown, and why.
Q_DECLARE_LOGGING_CATEGORY(lcPicture)
// zuna.explain: an explanation given up because the editor did not show the text.
Q_DECLARE_LOGGING_CATEGORY(lcExplain)

}  // namespace zuna
