// The system's message box behind a seam: the process-wide box writes to standard error until the
// UI library installs a drawn one; tests install the scripted fake.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace win {

class MessageBoxService {
  public:
    virtual ~MessageBoxService() = default;
    // Shows the box and returns the button chosen (IDOK, IDCANCEL, IDYES, IDNO).
    virtual int Show(HWND owner, const std::u16string& text, const std::u16string& caption,
                     UINT type) = 0;
};

// Writes "caption: text" to standard error and answers the box's first button (IDOK, or IDYES
// for MB_YESNO), as a user pressing Enter would.
class StderrMessageBox final : public MessageBoxService {
  public:
    int Show(HWND owner, const std::u16string& text, const std::u16string& caption,
             UINT type) override;
};

// Records every box and answers from a script; with the script used up it answers the first
// button, as the real one does.
class FakeMessageBox final : public MessageBoxService {
  public:
    struct Call {
        HWND owner = nullptr;
        std::u16string text;
        std::u16string caption;
        UINT type = 0;
    };

    int Show(HWND owner, const std::u16string& text, const std::u16string& caption,
             UINT type) override;

    void QueueAnswer(int answer);
    [[nodiscard]] std::vector<Call> Calls() const;

  private:
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
    std::deque<int> m_answers;
};

// The first button of a box type: what an unattended box answers.
[[nodiscard]] int DefaultMessageBoxAnswer(UINT type);

// Installs the process's message box and returns the previous one; null restores the standard
// error box.
std::shared_ptr<MessageBoxService> InstallMessageBox(std::shared_ptr<MessageBoxService> service);

// A null caption reads "Error", a null text is empty.
int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type);

}  // namespace win
