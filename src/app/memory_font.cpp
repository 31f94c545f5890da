// Private fonts: read to check the file is usable, then handed to the UI library's font set.
#include "app/memory_font.h"

#include "platform/dui/paint_manager.h"
#include "platform/dui/render/fonts.h"
#include "platform/win/file_contents.h"
#include "platform/win/path.h"

namespace app {
namespace {

dui::CDuiString NativeDuiPath(const std::u16string& path) {
    return dui::CDuiString::FromUtf8(win::ToNativePath(path));
}

}  // namespace

CMemoryFont::CMemoryFont() : m_strPath(dui::CPaintManagerUI::GetInstancePath().str()) {}

CMemoryFont::CMemoryFont(std::u16string folder) : m_strPath(std::move(folder)) {}

bool CMemoryFont::Load(const char16_t* relativePath) {
    if (relativePath == nullptr || m_bAdded)
        return false;
    const std::u16string relative(relativePath);
    // The buffer of the original design held MAX_PATH characters; a longer path is refused
    // instead of overrunning or silently naming another file.
    if (m_strPath.size() + relative.size() >= kMaxPath)
        return false;
    m_strPath += relative;
    const win::FileRead read = win::ReadFileContents(win::ToNativePath(m_strPath));
    if (!read.ok() || read.data.empty())
        return false;
    m_bAdded = dui::AddPrivateFont(NativeDuiPath(m_strPath));
    return m_bAdded;
}

void CMemoryFont::Release() {
    if (!m_bAdded)
        return;
    dui::RemovePrivateFont(NativeDuiPath(m_strPath));
    m_bAdded = false;
}

bool LoadFontAliasFile(const std::u16string& folder) {
    const std::u16string path = folder + kFontAliasFile;
    if (!win::ReadFileContents(win::ToNativePath(path)).ok())
        return false;
    return dui::LoadFontAliases(NativeDuiPath(path));
}

}  // namespace app
