#include "picinfo/picinfo.h"

namespace zuna {

std::string Get_Pic_Info(const std::string&, int32_t&, int32_t&) { return "error0"; }

}  // namespace zuna
