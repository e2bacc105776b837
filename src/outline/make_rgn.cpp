/*
 * Loads the picture FILE_NAM into the window, then makes it visible.
 */
#include "outline/make_rgn.h"

#include "core/form1.h"

namespace zuna {

void Make_Rgn(Form1& f) {
    f.window().loadPicture(f.FILE_NAM);
    f.window().setVisible(true);
}

}  // namespace zuna
