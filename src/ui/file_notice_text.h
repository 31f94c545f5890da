// The texts that tell the user about the data files: damaged ones that were set aside and saves
// that failed (platform/win/file_notices.h), in the current language.
#pragma once

#include <string>
#include <vector>

#include "platform/win/file_notices.h"

namespace ui {

// One text per message box, in the order to show them: the files kept aside in one folder
// together (each by its name and the name it has now; several by their names, as they are all
// kept under their own name with the time added), then each failed save with its cause.
[[nodiscard]] std::vector<std::u16string> FileNoticeTexts(
    const std::vector<win::FileNotice>& notices);

}  // namespace ui
