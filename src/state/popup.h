#pragma once
// The popup menu's items, in the order the menu shows them, each with its caption and its
// command: the one place of both. The program finds an item by its caption (menu_inx, the
// first item with that caption), never by its place, so an item may go anywhere in the list.

#include <cstddef>
#include <iterator>
#include <string_view>

#include "state/motions.h"

namespace zuna {

// What choosing an item does (menu_popup_Click).
enum class PopupCommand {
    kQuit,
    kMinimize,
    kDuplicate,
    kAnother,
    kAtSetTime,
    kWhenAway,
    kAutoChange,
    kChangePicture,
    kSettings,
    kEditPicture,
    kMotion,  // one item per motion mode
    kExplanation,
    kSeparator,  // "-", a line; never chosen
};

struct PopupItem {
    PopupCommand command;
    const char* caption;
    MoveMode mode = kStill;  // kMotion: the motion the item chooses
};

inline constexpr PopupItem kPopupItems[] = {
    {PopupCommand::kQuit, "終了"},
    {PopupCommand::kMinimize, "最小化"},
    {PopupCommand::kDuplicate, "複製"},
    {PopupCommand::kAnother, "追加"},
    {PopupCommand::kSeparator, "-"},
    {PopupCommand::kAtSetTime, "設定時刻に表示"},
    {PopupCommand::kWhenAway, "いない時に表示"},
    {PopupCommand::kSeparator, "-"},
    {PopupCommand::kAutoChange, "絵の自動切替"},
    {PopupCommand::kChangePicture, "絵を替える"},
    {PopupCommand::kSeparator, "-"},
    {PopupCommand::kSettings, "設定"},
    {PopupCommand::kEditPicture, "絵の編集"},
    {PopupCommand::kSeparator, "-"},
    {PopupCommand::kMotion, "こそこそ", kKosoKoso},
    {PopupCommand::kMotion, "これこれ", kKoreKore},
    {PopupCommand::kMotion, "ぶるぶる", kBuruBuru},
    {PopupCommand::kMotion, "くるくる", kKuruKuru},
    {PopupCommand::kMotion, "てんめつ", kTenMetsu},
    {PopupCommand::kSeparator, "-"},
    {PopupCommand::kExplanation, "説明"},
};
inline constexpr int kMenuCount = static_cast<int>(std::size(kPopupItems));

// The caption of the item with this command; for kMotion use MotionCaption.
constexpr const char* CaptionOf(PopupCommand c) {
    for (const PopupItem& i : kPopupItems)
        if (i.command == c) return i.caption;
    return nullptr;
}

// The caption of the motion item of a mode 1..kLastMoveMode; nullptr for any other value.
constexpr const char* MotionCaption(int mode) {
    for (const PopupItem& i : kPopupItems)
        if (i.command == PopupCommand::kMotion && i.mode == mode) return i.caption;
    return nullptr;
}

// The first item with this caption, as menu_inx finds it; nullptr when none has it.
constexpr const PopupItem* PopupItemOf(std::string_view caption) {
    for (const PopupItem& i : kPopupItems)
        if (caption == i.caption) return &i;
    return nullptr;
}

namespace popup_check {
constexpr bool EveryModeHasOneItem() {
    int items = 0;
    for (const PopupItem& i : kPopupItems) items += i.command == PopupCommand::kMotion;
    if (items != kLastMoveMode) return false;
    for (int m = kKosoKoso; m <= kLastMoveMode; ++m)
        if (MotionCaption(m) == nullptr) return false;
    return true;
}
// An item whose caption an earlier one has could never be chosen by its caption.
constexpr bool CaptionsAreTheirItems() {
    for (const PopupItem& i : kPopupItems)
        if (i.command != PopupCommand::kSeparator && PopupItemOf(i.caption) != &i) return false;
    return true;
}
}  // namespace popup_check
static_assert(popup_check::EveryModeHasOneItem(), "one popup item for each motion mode");
static_assert(popup_check::CaptionsAreTheirItems(), "each command's caption is its own");

}  // namespace zuna
