/*
 * Supplies the dialog's fixed wording as compile-time UTF-8 strings, which the control rows and
 * the widget read. Only the section captions are computed: three fixed ones, then names drawn from
 * the motion table, so these follow that table's order.
 */
#pragma once
// The settings dialog's own texts.

#include <array>

#include "state/motions.h"
#include "state/popup.h"

namespace zuna::form2_text {

inline constexpr const char* kCaption = "設定";

inline constexpr const char* kMarkOn = "■";
inline constexpr const char* kMarkOff = "□";

// The section captions Label4(0), Label4(1), ...: the appearances and the picture switching,
// then one for each motion with parameters, named as its popup item.
using Sections = std::array<const char*, 3 + MotionsWithParameters()>;
// Several rows can belong to one motion, and only its first row adds a caption: the three
// rectangle rows fill s[3] alone, and shake, circle and blink follow up to s[6]. Evaluated at
// compile time, so a write past the end stops the build.
constexpr Sections SectionCaptions() {
    Sections s{"設定時刻に表示", "いない時に表示", "絵の自動切替"};
    std::size_t n = 3;
    for (int k = 0; k < kMotionParameterCount; ++k)
        if (FirstOfItsMotion(k)) s[n++] = MotionCaption(kMotionParameters[k].mode);
    return s;
}
inline constexpr Sections kSections = SectionCaptions();

inline constexpr const char* kEveryHour = "*";
inline constexpr const char* kFolderWrong = "場所の指定が誤っています";
inline constexpr const char* kFolderEmpty = "指定の場所に絵がありません";
inline constexpr const char* kPicturesFound = "個の絵があります";
inline constexpr const char* kBrowseTitle = "絵の置き場所を指定して下さい";

// Control captions and initial texts.
inline constexpr const char* kFrame2 = "表示";
// The wide gaps leave room for the boxes laid over this label; changing the spacing shifts words
// under them.
inline constexpr const char* kLabel2_0 = "時　　　 分から　  　　分間表示";
inline constexpr const char* kLabel2_1 = "マウスが　  　分間止まっていると表示";
inline constexpr const char* kChkTop = "最上位表示";
inline constexpr const char* kLabel1_0 = "絵の置き場所";
inline constexpr const char* kLabel3 = "Label3";
inline constexpr const char* kText2_0 = "Text2";
inline constexpr const char* kCommand1 = "...";
inline constexpr const char* kLabel1_1 = "切り替え間隔　　　　分";
inline constexpr const char* kFrame1 = "動作範囲（単位：ドット）";
inline constexpr const char* kLabel5_0 = "幅";
inline constexpr const char* kLabel5_1 = "ｽﾋﾟｰﾄﾞ";
inline constexpr const char* kLabel5_2 = "高さ";
inline constexpr const char* kLabel7_0 = "（半径）";
inline constexpr const char* kLabel7_1 = "（秒）";
inline constexpr const char* kLabel6 = "999";
inline constexpr const char* kOK = "OK";
inline constexpr const char* kCancel = "ｷｬﾝｾﾙ";
inline constexpr const char* kFrame3 = "使用例";
inline constexpr const char* kCmdEx0 = "これこれの例";
inline constexpr const char* kCmdEx1 = "ハエのたかるﾃﾞｽｸﾄｯﾌﾟ";

inline constexpr const char* kTipHour = "“*”で毎時";
inline constexpr const char* kTipTop = "いつも手前に表示します";

// The dialog registers the second name as Qt's substitute for when the first is not installed.
inline constexpr const char* kFont = "ＭＳ ゴシック";
inline constexpr const char* kFontFallback = "IPAGothic";

}  // namespace zuna::form2_text
