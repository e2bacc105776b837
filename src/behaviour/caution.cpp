#include "behaviour/caution.h"

#include "core/form1.h"

namespace zuna {

void caution(Form1& f, const std::string&, int16_t, const std::string&) { f.P.sys->endNow(); }
std::string Get_OS_Ver(Form1&) { return std::string(); }

}  // namespace zuna
