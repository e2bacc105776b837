#pragma once
// The picture header probe: the pixel width and height of a BMP, PNG, JPEG or GIF file from
// its header, chosen by the file name's extension. A result text that begins with "error"
// reports a failure; width and height are written only when read from the file.

#include <cstdint>
#include <string>

namespace zuna {

std::string Get_Pic_Info(const std::string& path, int32_t& width, int32_t& height);

}  // namespace zuna
