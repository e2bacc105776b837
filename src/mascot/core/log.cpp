/*
 * Defines the categories the header declares; below warning level, messages are off by default.
 */
#include "mascot/core/log.h"

namespace zuna {

Q_LOGGING_CATEGORY(lcSettings, "zuna.settings", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPicture, "zuna.picture", QtWarningMsg)
Q_LOGGING_CATEGORY(lcExplain, "zuna.explain", QtWarningMsg)

}  // namespace zuna
