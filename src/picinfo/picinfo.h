#pragma once
// The picture header probe: the pixel width and height of a BMP, PNG, JPEG or GIF file from
// its header, chosen by the file name's extension. A result text that begins with "error"
// reports a failure; width and height are written only when read from the file.

#include <cstdint>
#include <string>

namespace zuna {

// The probe: dispatches by extension to one of the readers below; "error0" for any other
// extension.
std::string Get_Pic_Info(const std::string& path, int32_t& width, int32_t& height);

// The text after the last "." that is not the name's first character; empty when there is
// none. Folder separators do not stop the search ("/tmp/a.b/c" gives "b/c").
std::string Get_Ext(const std::string& name);

// True when the path names a regular file that this process can open for reading.
bool Can_Open(const std::string& path);

// The readers. Each returns "error1" when the file cannot be opened and "error2" when its
// signature does not match; on success BMP and PNG give the empty text, JPEG and GIF the
// comment text met before the size (possibly empty) or an "error4" text for a marker,
// block or extension they do not know.
std::string BMP_Info(const std::string& path, int32_t& width, int32_t& height);
std::string PNG_Info(const std::string& path, int32_t& width, int32_t& height);
std::string JPG_Info(const std::string& path, int32_t& width, int32_t& height);
std::string GIF_Info(const std::string& path, int32_t& width, int32_t& height);

}  // namespace zuna
