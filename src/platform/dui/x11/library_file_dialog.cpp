// The library-built file dialog.
#include "platform/dui/x11/library_file_dialog.h"

#include <filesystem>

#include "platform/dui/window_impl_base.h"
#include "platform/win/path.h"

namespace dui::x11 {

namespace {

// Builds a small modal dialog in which the user types a path, and answers that path once it passes
// a check. ShowLibraryFileDialog creates the window, whose InitWindow fills the controls from the
// request, and then blocks in ShowModal. Clicks and the return key arrive in Notify; a usable path
// is kept in the window before it closes, so the caller can read it after the loop. The control
// names in this skin must match those looked up in InitWindow, Notify and Accept.
constexpr const char16_t* kSkin =
    u"<Window size=\"520,150\" caption=\"0,0,0,30\">"
    u" <VerticalLayout bkcolor=\"#FF2B2F36\" inset=\"12,8,12,12\" childpadding=\"8\">"
    u"  <Label name=\"title\" height=\"22\" textcolor=\"#FFFFFFFF\"/>"
    u"  <Edit name=\"path\" height=\"26\" bkcolor=\"#FFFFFFFF\" textcolor=\"#FF000000\""
    u"        bordersize=\"1\" bordercolor=\"#FF808080\"/>"
    u"  <HorizontalLayout height=\"26\" childpadding=\"8\">"
    u"   <Label name=\"filter\" textcolor=\"#FFB0B0B0\"/>"
    u"   <Button name=\"ok\" width=\"80\" text=\"OK\" bkcolor=\"#FF3A7BD5\" "
    u"textcolor=\"#FFFFFFFF\"/>"
    u"   <Button name=\"cancel\" width=\"80\" text=\"Cancel\" bkcolor=\"#FF50555E\""
    u"           textcolor=\"#FFFFFFFF\"/>"
    u"  </HorizontalLayout>"
    u" </VerticalLayout>"
    u"</Window>";

// The filter's names, "Images (*.png) / All": what the user may pick, for the label.
CDuiString FilterText(const CDuiString& filter) {
    CDuiString text;
    const std::u16string_view s = filter.view();
    std::size_t start = 0;
    // Fields alternate between name and pattern, so the even ones are names: "Images
    // (*.png)|*.png|All|*.*" has its names at 0 and 2. Empty names are skipped and leave no stray
    // separator.
    for (int index = 0; start <= s.size(); ++index) {
        const std::size_t bar = s.find(u'|', start);
        const std::u16string_view part =
            s.substr(start, bar == std::u16string_view::npos ? s.npos : bar - start);
        if (index % 2 == 0 && !part.empty()) {
            if (!text.IsEmpty())
                text += u" / ";
            text += CDuiString(part);
        }
        if (bar == std::u16string_view::npos)
            break;
        start = bar + 1;
    }
    return text;
}

// Saving needs a file name in an existing folder, while opening needs an existing regular file.
// The error code overloads make a path that cannot be examined count as unacceptable instead of
// throwing.
bool Acceptable(const FileDialogRequest& request, const CDuiString& path) {
    if (path.IsEmpty())
        return false;
    const std::filesystem::path file(win::ToNativePath(path.view()));
    std::error_code ec;
    if (request.bSave) {
        const auto folder = file.parent_path();
        // A path ending in a slash has an empty file name and is refused; a bare name has no
        // parent folder and is accepted as relative to the current directory.
        return !file.filename().empty() &&
               (folder.empty() || std::filesystem::is_directory(folder, ec));
    }
    return std::filesystem::is_regular_file(file, ec);
}

class FileDialogWindow : public WindowImplBase {
  public:
    explicit FileDialogWindow(const FileDialogRequest& request) : m_request(request) {}
    LPCTSTR GetWindowClassName() const override { return kFileDialogClass; }
    CDuiString GetSkinFile() override { return kSkin; }

    // Runs inside Create, after the skin is built, so the controls exist and are filled before the
    // modal loop starts.
    void InitWindow() override {
        if (auto* title = m_pm.FindControl(u"title"))
            title->SetText(m_request.sTitle.IsEmpty() ? (m_request.bSave ? u"Save" : u"Open")
                                                      : m_request.sTitle);
        if (auto* filter = m_pm.FindControl(u"filter"))
            filter->SetText(FilterText(m_request.sFilter));
        if (auto* path = m_pm.FindControl(u"path")) {
            CDuiString folder = m_request.sInitialFolder;
            // The trailing slash lets the user type a file name straight after the folder: "/tmp"
            // becomes "/tmp/".
            if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'/')
                folder += u"/";
            path->SetText(folder);
            m_pm.SetFocus(path);
        }
    }

    // Handled notifications return early; the rest go to the base class.
    void Notify(TNotifyUI& msg) override {
        if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender != nullptr) {
            const CDuiString name = msg.pSender->GetName();
            if (name == CDuiString(u"ok")) {
                Accept();
                return;
            }
            if (name == CDuiString(u"cancel")) {
                Close(win::IDCANCEL);
                return;
            }
        }
        if (msg.sType == u"return") {
            Accept();
            return;
        }
        WindowImplBase::Notify(msg);
    }

    [[nodiscard]] const CDuiString& Chosen() const { return m_chosen; }

  private:
    void Accept() {
        auto* path = m_pm.FindControl(u"path");
        const CDuiString text = path != nullptr ? path->GetText() : CDuiString();
        if (!Acceptable(m_request, text))
            return;  // stays open until a usable path or Cancel
        // Stored before Close, whose posted message ends the modal loop and lets the caller read
        // it.
        m_chosen = text;
        Close(win::IDOK);
    }

    FileDialogRequest m_request;
    CDuiString m_chosen;
};

}  // namespace

bool ShowLibraryFileDialog(const FileDialogRequest& request, CDuiString* path) {
    // The window lives on the stack, so its chosen path is still readable after the native window
    // has been destroyed.
    FileDialogWindow window(request);
    if (window.Create(request.hOwner, request.bSave ? u"Save" : u"Open",
                      win::WS_POPUP | win::WS_VISIBLE, 0) == nullptr)
        return false;
    window.CenterWindow();
    // Escape closes with 0 and Cancel with IDCANCEL; both leave *path untouched.
    if (window.ShowModal() != win::IDOK)
        return false;
    if (path != nullptr)
        *path = window.Chosen();
    return true;
}

}  // namespace dui::x11
