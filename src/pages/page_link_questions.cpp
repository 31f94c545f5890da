// The link questions of page mice moved to their receiver: one short-lived thread per page.
#include "pages/page_link_questions.h"

#include <algorithm>

#include "pages/sorvanel_mouse_device.h"
#include "platform/win/message.h"
#include "platform/win/sync.h"
#include "platform/win/trace.h"

namespace pages {
namespace {

bool IsSignalled(win::HANDLE event) {
    return win::WaitForSingleObject(event, 0) == win::WAIT_OBJECT_0;
}

// Stops and joins without a bound: every wait of a question (its exchange and its pause) watches
// the stop event, so the join takes no longer than the thread needs to notice it.
void StopAndJoin(win::CStoppableThread& thread) {
    thread.Stop(win::INFINITE, "page link question");
}

// One refresh: the answer, unless stopped, becomes the page's known link state.
win::DWORD RefreshLink(CSorvanelMouseDevice* page, win::HANDLE stop, win::HWND window,
                       win::WPARAM ticket) {
    const bool linked = page->GetChannel()->IsLinkUp(stop);
    if (IsSignalled(stop))
        return 0;
    page->SetKnownLink(linked);
    win::PostMessage(window, UWM_PAGE_LINK_ASKED_MSG, ticket, 0);
    return 0;
}

// The question itself. Its exchange and the pause after a negative answer both watch the stop
// event, so a stop ends it at once; a stopped question neither reads the status nor reports.
win::DWORD AskLink(CSorvanelMouseDevice* page, win::HANDLE stop, win::HWND window,
                   win::WPARAM ticket) {
    device::CHidReportChannel* channel = page->GetChannel();
    for (int query = 0; query < CPageLinkQuestions::kMaxQueries; ++query) {
        if (IsSignalled(stop))
            return 0;
        const bool linked = channel->IsLinkUp(stop);
        if (IsSignalled(stop))
            return 0;
        page->SetKnownLink(linked);
        if (linked)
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

bool CPageLinkQuestions::Start(win::HWND window, CSorvanelMouseDevice* page) {
    if (page == nullptr)
        return false;
    Stop(page);
    return Launch(window, page, false);
}

void CPageLinkQuestions::Refresh(win::HWND window, CSorvanelMouseDevice* page) {
    if (page != nullptr && !IsPending(page))
        Launch(window, page, true);
}

bool CPageLinkQuestions::Launch(win::HWND window, CSorvanelMouseDevice* page, bool refresh) {
    auto question = std::make_unique<Question>();
    question->page = page;
    question->ticket = m_nextTicket++;
    question->refresh = refresh;
    const win::WPARAM ticket = question->ticket;
    if (!question->thread.Start([page, window, ticket, refresh](win::HANDLE stop) {
            return refresh ? RefreshLink(page, stop, window, ticket)
                           : AskLink(page, stop, window, ticket);
        }))
        return false;
    m_questions.push_back(std::move(question));
    return true;
}

void CPageLinkQuestions::Stop(const CSorvanelMouseDevice* page) {
    auto it = std::find_if(m_questions.begin(), m_questions.end(),
                           [page](const auto& q) { return q->page == page; });
    if (it == m_questions.end())
        return;
    std::unique_ptr<Question> question = std::move(*it);
    m_questions.erase(it);
    StopAndJoin(question->thread);
}

void CPageLinkQuestions::StopAll() {
    while (!m_questions.empty())
        Stop(m_questions.front()->page);
}

bool CPageLinkQuestions::IsPending(const CSorvanelMouseDevice* page) const {
    return std::any_of(m_questions.begin(), m_questions.end(),
                       [page](const auto& q) { return q->page == page; });
}

win::LRESULT CPageLinkQuestions::MessageHandler(win::UINT uMsg, win::WPARAM wParam, win::LPARAM,
                                                bool& bHandled) {
    if (uMsg != UWM_PAGE_LINK_ASKED_MSG)
        return 0;
    bHandled = true;
    auto it = std::find_if(m_questions.begin(), m_questions.end(),
                           [wParam](const auto& q) { return q->ticket == wParam; });
    if (it == m_questions.end())
        return 0;  // stopped after it posted: a later switch or an unbind took over
    std::unique_ptr<Question> question = std::move(*it);
    m_questions.erase(it);
    question->thread.Join(win::INFINITE, "page link question");  // its post was its last step
    if (m_onDone && !question->refresh)
        m_onDone(*question->page);
    return 0;
}

}  // namespace pages
