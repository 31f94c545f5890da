// Message box seam: the installed service, the standard error box and the scripted fake.
#include "platform/win/system_message_box.h"

#include <unistd.h>

#include "platform/win/codepage.h"
#include "platform/win/constants.h"

namespace win {

namespace {

constexpr UINT kButtonMask = 0x0000000F;

struct InstalledMessageBox {
    std::mutex mutex;
    std::shared_ptr<MessageBoxService> service = std::make_shared<StderrMessageBox>();
};

InstalledMessageBox& TheInstalledMessageBox() {
    static InstalledMessageBox* installed =
        new InstalledMessageBox;  // never destroyed: a box may show during exit
    return *installed;
}

}  // namespace

int DefaultMessageBoxAnswer(UINT type) {
    return (type & kButtonMask) == MB_YESNO ? IDYES : IDOK;
}

int StderrMessageBox::Show(HWND /*owner*/, const std::u16string& text,
                           const std::u16string& caption, UINT type) {
    const std::string line = Utf16ToUtf8(caption) + ": " + Utf16ToUtf8(text) + "\n";
    // One write keeps the line whole when other threads print too.
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
    return DefaultMessageBoxAnswer(type);
}

int FakeMessageBox::Show(HWND owner, const std::u16string& text, const std::u16string& caption,
                         UINT type) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back(Call{owner, text, caption, type});
    if (m_answers.empty()) {
        return DefaultMessageBoxAnswer(type);
    }
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void FakeMessageBox::QueueAnswer(int answer) {
    std::lock_guard lock(m_mutex);
    m_answers.push_back(answer);
}

std::vector<FakeMessageBox::Call> FakeMessageBox::Calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::shared_ptr<MessageBoxService> InstallMessageBox(std::shared_ptr<MessageBoxService> service) {
    if (!service) {
        service = std::make_shared<StderrMessageBox>();
    }
    InstalledMessageBox& installed = TheInstalledMessageBox();
    std::lock_guard lock(installed.mutex);
    std::swap(installed.service, service);
    return service;
}

int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type) {
    std::shared_ptr<MessageBoxService> service;
    {
        InstalledMessageBox& installed = TheInstalledMessageBox();
        std::lock_guard lock(installed.mutex);
        service = installed.service;
    }
    // Shown outside the lock: a drawn box runs a modal loop that may show another box.
    return service->Show(owner, text != nullptr ? std::u16string(text) : std::u16string(),
                         caption != nullptr ? std::u16string(caption) : u"Error", type);
}

}  // namespace win
