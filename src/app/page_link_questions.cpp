// The link questions of page mice moved to their receiver: one short-lived thread per page.
#include "app/page_link_questions.h"

#include <algorithm>

#include "pages/sorvanel_mouse_device.h"
#include "platform/win/handle.h"
#include "platform/win/message.h"
#include "platform/win/sync.h"
#include "platform/win/thread.h"
#include "platform/win/trace.h"

namespace app {
namespace {

bool IsSignalled(win::HANDLE event) {
    return win::WaitForSingleObject(event, 0) == win::WAIT_OBJECT_0;
}

// The question itself. The pause after a negative answer is a wait on the stop event (on the
// installed clock like any sleep), so a stop ends it at once; at most the query in flight runs on
// after a stop, and a stopped question neither reads the status nor reports.
win::DWORD AskLink(pages::CSorvanelMouseDevice* page, win::HANDLE stop, win::HWND window,
                   win::WPARAM ticket) {
    device::CHidReportChannel* channel = page->GetChannel();
    for (int query = 0; query < CPageLinkQuestions::kMaxQueries; ++query) {
        if (IsSignalled(stop))
            return 0;
        if (channel->IsLinkUp())
            break;
        if (win::WaitForSingleObject(stop, CPageLinkQuestions::kRetryMs) != win::WAIT_TIMEOUT)
            return 0;
        if (query + 1 < CPageLinkQuestions::kMaxQueries)
            win::OutputDebugStringA("获取2.4G模式失败");
    }
    if (IsSignalled(stop))
        return 0;
    win::OutputDebugStringA("获取2");
    page->ReadDeviceStatus();
    win::PostMessage(window, UWM_PAGE_LINK_ASKED_MSG, ticket, 0);
    return 0;
}

}  // namespace

CPageLinkQuestions::~CPageLinkQuestions() {
    StopAll();
}

void CPageLinkQuestions::Join(Question& question) {
    bool abandoned = false;
    if (question.thread != nullptr &&
        win::WaitServingSentMessages(1, &question.thread, kStopWaitMs) != win::WAIT_OBJECT_0) {
        win::Trace("page link question did not end within %u ms; abandoned", kStopWaitMs);
        win::TerminateThread(question.thread, 0);
        abandoned = true;
    }
    if (question.thread != nullptr)
        win::CloseHandle(question.thread);
    // An abandoned thread may still look at its stop event.
    if (question.stop != nullptr && !abandoned)
        win::CloseHandle(question.stop);
    question.thread = nullptr;
    question.stop = nullptr;
}

bool CPageLinkQuestions::Start(win::HWND window, pages::CSorvanelMouseDevice* page) {
    if (page == nullptr)
        return false;
    Stop(page);
    Question question;
    question.page = page;
    question.ticket = m_nextTicket++;
    question.stop = win::CreateEventW(nullptr, win::TRUE, win::FALSE, nullptr);
    if (question.stop == nullptr)
        return false;
    const win::HANDLE stop = question.stop;
    const win::WPARAM ticket = question.ticket;
    question.thread = win::CreateThread(
        [page, stop, window, ticket] { return AskLink(page, stop, window, ticket); });
    if (question.thread == nullptr) {
        win::CloseHandle(question.stop);
        return false;
    }
    m_questions.push_back(question);
    return true;
}

void CPageLinkQuestions::Stop(const pages::CSorvanelMouseDevice* page) {
    auto it = std::find_if(m_questions.begin(), m_questions.end(),
                           [page](const Question& q) { return q.page == page; });
    if (it == m_questions.end())
        return;
    Question question = *it;
    m_questions.erase(it);
    win::SetEvent(question.stop);
    Join(question);
}

void CPageLinkQuestions::StopAll() {
    while (!m_questions.empty())
        Stop(m_questions.front().page);
}

bool CPageLinkQuestions::IsPending(const pages::CSorvanelMouseDevice* page) const {
    return std::any_of(m_questions.begin(), m_questions.end(),
                       [page](const Question& q) { return q.page == page; });
}

win::LRESULT CPageLinkQuestions::MessageHandler(win::UINT uMsg, win::WPARAM wParam, win::LPARAM,
                                                bool& bHandled) {
    if (uMsg != UWM_PAGE_LINK_ASKED_MSG)
        return 0;
    bHandled = true;
    auto it = std::find_if(m_questions.begin(), m_questions.end(),
                           [wParam](const Question& q) { return q.ticket == wParam; });
    if (it == m_questions.end())
        return 0;  // stopped after it posted: a later switch or an unbind took over
    Question question = *it;
    m_questions.erase(it);
    Join(question);  // its post was its last step
    if (m_onDone)
        m_onDone(*question.page);
    return 0;
}

}  // namespace app
