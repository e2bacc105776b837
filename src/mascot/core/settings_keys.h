#pragma once
// The keys of the settings file, named once. The instance's section holds all but the last;
// the program section holds "open folder".

namespace zuna::key {

inline constexpr const char kFile[] = "file";
inline constexpr const char kSet[] = "set";
inline constexpr const char kSetH[] = "set H";
inline constexpr const char kSetM[] = "set M";
inline constexpr const char kSetMin[] = "set min";
inline constexpr const char kSsv[] = "ssv";
inline constexpr const char kSsvM[] = "ssv M";
inline constexpr const char kAutoChange[] = "auto change";
inline constexpr const char kAutoChangeFolder[] = "auto change folder";
inline constexpr const char kAutoChangeMin[] = "auto change min";
inline constexpr const char kMove[] = "move";
// The motions' parameters ("koredx", ..., "tens") have their keys in their table,
// kMotionParameters in state/motions.h.
inline constexpr const char kLeft[] = "left";
inline constexpr const char kTop[] = "top";
inline constexpr const char kTopmost[] = "topmost";
inline constexpr const char kAnimate[] = "animate";
// Where the settings dialog was left.
inline constexpr const char kDialogLeft[] = "sleft";
inline constexpr const char kDialogTop[] = "stop";

// Program section: the folder of the last picture chosen, for every instance.
inline constexpr const char kOpenFolder[] = "open folder";

}  // namespace zuna::key
