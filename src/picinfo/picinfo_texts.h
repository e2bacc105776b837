/*
 * Holds the texts that the probe returns in place of a status code, so callers tell failures apart
 * by their leading characters.
 */
#pragma once
// The probe's result texts.

namespace zuna::picinfo_text {

inline constexpr const char* kBadExtension = "error0";
inline constexpr const char* kCannotOpen = "error1";
inline constexpr const char* kBadSignature = "error2";
inline constexpr const char* kUnknownExtension = "error4 未確認の拡張：";
inline constexpr const char* kUnknownMarker = "error4 未確認のﾏｰｶ：";
inline constexpr const char* kAddress = " ｱﾄﾞﾚｽ：";

}  // namespace zuna::picinfo_text
