// The pickers a game mode's form offers (its picture, its linked program, its LED colour), shared
// by the game-mode editor and the device settings window's game-mode page.
#pragma once

#include <optional>

#include "platform/dui/dui_string.h"
#include "platform/win/types.h"

namespace gamemode {

// A picture file chosen in the file dialog; nullopt when cancelled or when the path holds a quote
// (it goes into an image attribute between quotes).
[[nodiscard]] std::optional<dui::CDuiString> PickPictureFile(win::HWND owner);
[[nodiscard]] bool IsUsablePicturePath(const dui::CDuiString& path);
// A program chosen in the file dialog (Linux programs carry no suffix: any file is offered).
[[nodiscard]] std::optional<dui::CDuiString> PickProgramFile(win::HWND owner);
// The program's name: the text after the last separator; empty for a path without one.
[[nodiscard]] dui::CDuiString ProgramName(const dui::CDuiString& path);
// The palette dialog at (x, y) over `owner`, starting on `color`; nullopt when not confirmed.
[[nodiscard]] std::optional<win::DWORD> PickLedColor(win::HWND owner, int dpi, win::DWORD color,
                                                     int x, int y);

}  // namespace gamemode
