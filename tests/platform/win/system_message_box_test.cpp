// The message box seam: the scripted fake and the standard error box.
#include "platform/win/system_message_box.h"

#include <gtest/gtest.h>

#include "platform/win/constants.h"

namespace win {
namespace {

// Exercises message boxes at two levels: MessageBoxW routed to an installed fake that logs each
// call and answers from a queue, and the service that prints to standard error instead. The
// fixture installs the fake while its members are built and restores the earlier service on
// destruction.
class MessageBoxSeam : public testing::Test {
  protected:
    std::shared_ptr<FakeMessageBox> m_fake = std::make_shared<FakeMessageBox>();
    std::shared_ptr<MessageBoxService> m_previous = InstallMessageBox(m_fake);
    ~MessageBoxSeam() override { InstallMessageBox(m_previous); }
};

TEST_F(MessageBoxSeam, FakeRecordsCallsAndAnswersFromItsScript) {
    m_fake->QueueAnswer(IDNO);
    const HWND owner = reinterpret_cast<HWND>(0x1234);
    EXPECT_EQ(MessageBoxW(owner, u"Replace?", u"Question", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, u"Update failed!", nullptr, MB_OK), IDOK);
    // With the queue empty the answer is the first button of the type: IDYES here, IDOK for the
    // MB_OK box above.
    EXPECT_EQ(MessageBoxW(nullptr, nullptr, u"Q", MB_YESNO), IDYES);  // script used up

    const auto calls = m_fake->Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].owner, owner);
    EXPECT_EQ(calls[0].text, u"Replace?");
    EXPECT_EQ(calls[0].type, MB_YESNO);
    // A null caption is logged as "Error", as Windows titles such a box; the null text below is
    // logged as an empty string.
    EXPECT_EQ(calls[1].caption, u"Error");
    EXPECT_EQ(calls[2].text, u"");
}

TEST(StderrMessageBox, PrintsCaptionAndTextAndAnswersTheFirstButton) {
    StderrMessageBox box;
    testing::internal::CaptureStderr();
    EXPECT_EQ(box.Show(nullptr, u"error 126: The specified module could not be found.", u"Error",
                       MB_OK | MB_ICONERROR),
              IDOK);
    // No input is read: the first button is the answer even to a real question.
    EXPECT_EQ(box.Show(nullptr, u"Continue?", u"Q", MB_YESNO), IDYES);
    EXPECT_EQ(box.Show(nullptr, u"Go?", u"Q", MB_OKCANCEL), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: error 126: The specified module could not be found.\nQ: Continue?\nQ: Go?\n");
}

}  // namespace
}  // namespace win
