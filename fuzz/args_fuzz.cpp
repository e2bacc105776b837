// Random argument text for the command-line mode. The first byte chooses how the text
// begins: as it comes, or with the path of a picture file that exists, so that the run
// gets past the picture check and into the switches. Besides crashes and sanitizer reports
// it checks the parser's promises:
// - a switch value never holds "/", has no blanks at its ends and is part of the text;
// - the picture path ends at the first switch key in any letter case, and no key in any
//   letter case begins before it;
// - the command-line mode ends the process (after a message) or leaves a motion mode of
//   0..5, the picture that exists, and motion parameters inside their documented ranges.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "host/fake/fakes.h"
#include "mascot/core/cmdline.h"
#include "mascot/platform/paths.h"
#include "state/form1.h"
#include "text/text.h"

namespace {

// Whether a switch key, in any letter case, begins at text[at].
bool KeyAt(const std::string& text, std::size_t at) {
    for (const char* key : zuna::kSwitchKeys) {
        const std::size_t n = std::strlen(key);
        if (zuna::EqualsAsciiIgnoreCase(std::string_view(text).substr(at, n), key)) return true;
    }
    return false;
}

std::string g_dir;
std::string g_picture;

void RemoveDir() {
    std::remove(g_picture.c_str());
    ::rmdir(g_dir.c_str());
}

// A picture file that exists, its name with a blank in it as paths often have.
const std::string& Picture() {
    if (g_picture.empty()) {
        std::string pattern = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        pattern += "/zuna-fuzz-args-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        g_dir = pattern;
        g_picture = g_dir + "/my pic.gif";
        std::FILE* f = std::fopen(g_picture.c_str(), "wb");
        if (!f) std::abort();
        std::fputs("GIF89a", f);
        std::fclose(f);
        std::atexit(RemoveDir);
    }
    return g_picture;
}

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "argument promise broken: %s\n", what);
        std::abort();
    }
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string text;
    switch (data[0] % 4) {
        case 0:
            text = rest;
            break;
        case 1:
            text = Picture() + rest;
            break;
        case 2:
            text = Picture() + " /M=" + rest;
            break;
        default:
            text = " \t" + Picture() + "\t " + rest;
            break;
    }

    const std::size_t end = zuna::PicturePathEnd(text);
    for (std::size_t i = 0; i < std::min(end, text.size()); ++i)
        Check(!KeyAt(text, i), "no switch key in any letter case before the end of the path");
    for (const char* key : zuna::kSwitchKeys) {
        const std::size_t at = text.find(key);
        Check(end == std::string::npos ? at == std::string::npos
                                       : at == std::string::npos || at >= end,
              "no switch key before the end of the picture path");
        const std::string v = zuna::Get_Arg_Value(text, key);
        Check(v.find('/') == std::string::npos, "a value holds no slash");
        Check(v.empty() || (!IsBlank(v.front()) && !IsBlank(v.back())), "a value is trimmed");
        Check(v.empty() || text.find(v) != std::string::npos, "a value is part of the text");
        if (at == std::string::npos) Check(v.empty(), "an absent switch has the empty value");
    }
    if (end != std::string::npos) Check(KeyAt(text, end), "the picture path ends at a switch key");

    zuna::fake::FakeWorld world;
    world.sys.args = text;
    zuna::Form1 f(world.platform());
    f.CAP_H = 18;
    bool ended = false;
    try {
        zuna::CommandLineMode(f);
    } catch (const zuna::fake::ProcessEnded&) {
        ended = true;
    }
    if (ended) {
        Check(!world.dialogs.messages.empty(), "the process ends only after a message");
        return 0;
    }
    if (end == std::string::npos) {
        Check(f.FILE_NAM.empty() && world.dialogs.messages.size() == 1,
              "no switches: one message and no picture");
        return 0;
    }
    Check(world.dialogs.messages.empty(), "a run that goes on shows nothing");
    Check(f.FILE_NAM == zuna::Trim(text.substr(0, end)) && zuna::Exist_File(*f.P.sys, f.FILE_NAM),
          "the picture is the trimmed path before the switches, and it exists");
    Check(f.MOVE_MODE >= zuna::kStill && f.MOVE_MODE <= zuna::kLastMoveMode, "a motion mode");
    switch (f.MOVE_MODE) {
        case 2:
            Check(f.MOV_KORE_DX != 0 || f.MOV_KORE_DY != 0, "a rectangle path has a size");
            Check(f.MOV_KORE_SP >= 1, "a rectangle path has a step");
            break;
        case 3:
            Check(f.MOV_BURU_DXY >= 1, "a shake has an amplitude");
            break;
        case 4:
            Check(f.MOV_KURU_R >= 2, "a circle has a radius");
            break;
        case 5:
            // A huge "/P1=" gives an infinite period: a blink that never turns, not a fault.
            Check(f.MOV_TEN_S >= 0.2f, "a blink has a period");
            break;
        default:
            break;
    }
    Check(world.timer1.interval() == (f.MOVE_MODE == 0 ? 2000 : 100), "the motion interval");
    Check(!world.timer2.enabled() && f.AUTO_CHANGER == 0 && f.TMR_MOD == 0,
          "no appearance and no switching");
    return 0;
}
