#pragma once
// The explanation display: the explanation text opens in the editor at a heading, and the
// mascot becomes a shaking pointer beside one of its lines.

#include <cstdint>
#include <string>

namespace zuna {

struct Form1;

void caution(Form1& f, const std::string& texlin, int16_t Point_lin, const std::string& picfil);
std::string Get_OS_Ver(Form1& f);

}  // namespace zuna
