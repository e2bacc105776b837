/*
 * Builds the editor's window title by joining both names around a fixed separator.
 */
#include "edit_names/edit_names.h"

namespace zuna::editlink {

std::string Title(std::string_view fileName, std::string_view editorName) {
    std::string title(fileName);
    title.append(" - ").append(editorName);
    return title;
}

}  // namespace zuna::editlink
