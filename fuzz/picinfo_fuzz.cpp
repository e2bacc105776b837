// Random bytes for the picture header probe. The first byte picks the file name's
// extension, the rest is the file. Besides crashes and sanitizer reports it checks the
// probe's promises: the same answer twice, width and height written together or not at
// all (and not at all on a BMP or PNG failure), and result text that is valid UTF-8.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "picinfo/picinfo.h"
#include "text/text.h"

namespace {

const char* const kExtensions[] = {"bmp", "BMP", "jpg", "jpeg", "gif",
                                   "GIF", "png", "Png", "jpe",  ""};

std::string g_dir;

void RemoveDir() {
    for (const char* ext : kExtensions) std::remove((g_dir + "/p." + ext).c_str());
    ::rmdir(g_dir.c_str());
}

// A folder of its own, in memory where the system has one, so that each input is one
// small write.
const std::string& Dir() {
    if (g_dir.empty()) {
        std::string pattern = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        pattern += "/zuna-fuzz-picinfo-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        g_dir = pattern;
        std::atexit(RemoveDir);
    }
    return g_dir;
}

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "picinfo promise broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string ext = kExtensions[data[0] % (sizeof kExtensions / sizeof *kExtensions)];
    const std::string path = Dir() + "/p." + ext;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 1 && std::fwrite(data + 1, 1, size - 1, f) != size - 1) std::abort();
    std::fclose(f);

    // Two calls with different presets tell "left alone" from "read a value that happens
    // to equal the preset".
    int32_t w1 = -12345, h1 = -54321, w2 = 7777, h2 = 8888;
    const std::string result = zuna::Get_Pic_Info(path, w1, h1);
    Check(zuna::Get_Pic_Info(path, w2, h2) == result, "same file, same result");
    const bool untouched = w1 == -12345 && h1 == -54321 && w2 == 7777 && h2 == 8888;
    Check(untouched || (w1 == w2 && h1 == h2), "width and height written together");

    Check(zuna::ToUtf8(zuna::ToU32(result)) == result, "result is valid UTF-8");
    // JPEG and GIF hand back comment text, which may itself begin with "error"; BMP and PNG
    // results are the probe's own.
    const std::string e = zuna::Get_Ext(path);
    const bool failed = result.rfind("error", 0) == 0;
    if (zuna::EqualsAsciiIgnoreCase(e, "bmp") || zuna::EqualsAsciiIgnoreCase(e, "png")) {
        Check(failed || result.empty(), "BMP and PNG succeed without text");
        if (failed) Check(untouched, "sizes untouched on failure");
    }
    if (ext == "jpe" || ext.empty()) Check(result == "error0" && untouched, "unknown extension");
    return 0;
}
