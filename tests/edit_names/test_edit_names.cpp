/*
 * Checks that a window title joins file name and editor name with " - ", keeps the separator when
 * the file name is empty, and falls back to メモ帳 without an editor name.
 */
#include <gtest/gtest.h>

#include "edit_names/edit_names.h"

namespace zuna {

TEST(EditorTitle, IsTheFileNameThenTheEditorsName) {
    struct Case {
        const char* file;
        const char* editor;
        const char* title;
    } cases[] = {
        {"zuna.txt", editlink::kName, "zuna.txt - メモ帳"},
        {"zuna.txt", "ﾒﾓ帳", "zuna.txt - ﾒﾓ帳"},
        {"ズナ 1.txt", editlink::kName, "ズナ 1.txt - メモ帳"},
        {"", editlink::kName, " - メモ帳"},
    };
    for (const Case& c : cases) EXPECT_EQ(editlink::Title(c.file, c.editor), c.title) << c.file;
    EXPECT_EQ(editlink::Title("無題"), "無題 - メモ帳");
}

}  // namespace zuna
