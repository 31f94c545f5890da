// The folder of the shipped default data, built from the folder the program runs from.
#pragma once

#include <string>
#include <string_view>

namespace app {

// Name of the folder of default files beside the program; the bootstrap only reads it.
inline constexpr std::u16string_view kDefaultDataFolderName = u"DefaultData";

// `programFolder` (the UI library's instance path) followed by "DefaultData" and a separator.
// A missing separator after the program folder is supplied. Empty when `programFolder` is empty,
// so that nothing is ever looked up relative to the working folder.
std::u16string DefaultDataFolderOf(std::u16string_view programFolder);

// True for a folder that can prefix a file name: not empty and ending in '/' or '\\'.
bool IsUsableFolder(std::u16string_view folder);

}  // namespace app
