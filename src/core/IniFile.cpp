/*
 * Reads give an empty string and writes report refusal, whatever the arguments.
 */
#include "core/IniFile.h"

namespace zuna {

std::string IniFile::read(const std::string&, const std::string&, const std::string&) { return {}; }
bool IniFile::write(const std::string&, const std::string&, const std::string&, const std::string&) {
    return false;
}

}  // namespace zuna
