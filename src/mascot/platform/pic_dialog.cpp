/*
 * Chooses a picture through the system's dialog. The start folder comes from the current picture
 * or the stored setting, falls back on the last folder used in this process and then on the
 * current folder, and a successful choice updates both memories.
 */
#include "mascot/platform/pic_dialog.h"

#include "mascot/core/settings.h"
#include "mascot/core/settings_keys.h"
#include "mascot/platform/paths.h"
#include "state/form1.h"

namespace zuna {

std::string Select_Pic_File(Form1& f) {
    std::string initial;
    if (Exist_File(*f.P.sys, f.FILE_NAM))
        initial = Fix_Path_Tail(Get_Dir_or_Name(f, f.FILE_NAM, "D"), "+");
    else
        initial = INI_Read_EXE(f, key::kOpenFolder, 0);
    const std::vector<std::pair<std::string, std::string>> filter = {
        {"ピクチャ(BMP/JPG/GIF)", "*.bmp *.jpg *.jpeg *.gif"},
        {"全てのﾌｧｲﾙ(*.*)", "*"},
    };
    int index = 1;
    std::string chosen =
        Get_Open_File(f, f.window().handle(), filter, initial, kPicDialogTitle, index);
    if (chosen.empty()) return std::string();
    INI_Write_EXE(f, key::kOpenFolder, Fix_Path_Tail(Get_Dir_or_Name(f, chosen, "D"), "+"));
    return chosen;
}

std::string Get_Open_File(Form1& f, WinId owner,
                          const std::vector<std::pair<std::string, std::string>>& filter,
                          const std::string& initialFolder, const std::string& title,
                          int& filterIndex) {
    const std::string cwd = f.P.sys->currentDir();
    std::string folder = initialFolder;
    if (folder.empty()) folder = f.LAST_OPEN_DIR;
    if (folder.empty()) folder = Fix_Path_Tail(cwd, "+");
    // The folder has to end with "/" here, because everything after the last slash is dropped:
    // "/a/b/" gives "/a/b", but "/a/b" gives "/a".
    std::string dir = Get_Dir_or_Name(f, folder, "D");
    // For "/" the part before the slash is empty, so the root is put back.
    if (dir.empty() && !folder.empty() && folder[0] == '/') dir = "/";

    if (filterIndex == 0) filterIndex = 1;
    OpenFileRequest req;
    req.owner = owner;
    req.title = title;
    req.folder = dir;
    req.filters = filter;
    req.filterIndex = filterIndex;
    std::string result = f.P.dialogs->getOpenFileName(req);
    if (!result.empty()) f.LAST_OPEN_DIR = Fix_Path_Tail(Get_Dir_or_Name(f, result, "D"), "+");
    filterIndex = req.filterIndex;
    f.P.sys->setCurrentDir(cwd);
    return result;
}

}  // namespace zuna
