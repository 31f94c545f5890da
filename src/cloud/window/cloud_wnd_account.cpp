// The cloud window's account side: each click copies what the user typed, a worker talks to the
// service, and the outcome comes back to the window's thread to be shown.
#include "cloud/account_text.h"
#include "cloud/cloud_account.h"
#include "cloud/cloud_session.h"
#include "cloud/window/cloud_wnd.h"
#include "platform/dui/controls/combo.h"
#include "platform/dui/controls/list_elements.h"
#include "platform/win/constants.h"
#include "platform/win/shell.h"
#include "profile/text_conversion.h"
#include "ui/msg_wnd.h"

namespace cloud {

namespace {

// The apostrophe joins the name and the word without a space: the user name "pilot7" gives the
// label "pilot7'Cloud".
std::u16string CloudName(const std::string& userName) {
    return profile::Utf8ToDuiString(userName) + u"'Cloud";
}

// Refills the combo from nothing, so a second visit to the register page does not pile the choices
// up. The user sees a choice's text, while its data travels as the entry's user data, where
// ComboData finds it when the form is sent. A null combo is passed over, so callers can hand in
// the result of a dynamic_cast unchecked.
void FillCombo(dui::CComboUI* combo, const std::vector<Choice>& choices) {
    if (combo == nullptr)
        return;
    combo->RemoveAll();
    for (const Choice& choice : choices) {
        auto* entry = new dui::CListLabelElementUI;
        entry->SetText(choice.text.c_str());
        entry->SetUserData(choice.data.c_str());
        combo->Add(entry);
    }
    if (!choices.empty())
        combo->SelectItem(0, false, false);
}

// Returns the data stored by FillCombo, not the text on show. Without a combo, a selection or an
// entry the result is an empty string, so RegisterAccount still sends the form on, with an empty
// id in it.
std::string ComboData(dui::CComboUI* combo) {
    if (combo == nullptr || combo->GetCurSel() < 0)
        return {};
    dui::CControlUI* entry = combo->GetItemAt(combo->GetCurSel());
    return entry != nullptr ? profile::WideToUtf8(entry->GetUserData().view()) : std::string();
}

}  // namespace

// The page turns only after both combos are filled, in the same posted call, so the user never
// meets the register page with half of its choices.
void CCloudWnd::LoadRegisterChoices() {
    StartWorker(CLOUD_SLOT_REGISTER_CHOICES, [this](win::HANDLE stop) {
        // The cloud:: prefix is required: inside a member function the plain name finds the member
        // itself, which hides the free function of the same name. The other workers that call a
        // namesake depend on it too.
        RegisterChoices choices = cloud::LoadRegisterChoices(stop);
        Post([this, choices = std::move(choices)] {
            FillCombo(dynamic_cast<dui::CComboUI*>(m_pm.FindControl(u"country_combo")),
                      choices.countries);
            FillCombo(dynamic_cast<dui::CComboUI*>(m_pm.FindControl(u"language_combo")),
                      choices.languages);
            SelectPage(CLOUD_PAGE_REGISTER);
        });
    });
}

// Reads the fields on the window's thread and gives the worker copies, since the worker must not
// touch controls. The worker signs in, fills the session, updates the store, posts the signed-in
// page and then loads the lists.
void CCloudWnd::LoginCloud() {
    const std::string user = FieldText(u"cloud_id_edit");
    const std::string password = FieldText(u"cloud_pw_edit");
    const bool keep = IsOptionSelected(u"save_cloud_information");
    // The service may take its time: the window says at once that it is at work.
    SetLabelKey(u"us_id", u"cloud_signing_in_text");
    StartWorker(CLOUD_SLOT_SIGN_IN, [this, user, password, keep](win::HANDLE stop) {
        const AccountResult result = SignIn(user, password, stop);
        // A failure leaves before the session and the store are touched, so a sign-in kept earlier
        // survives a mistyped password. The key points to a string literal, which lives as long as
        // the program, so the posted call can use it after this worker has returned.
        if (result.outcome != AccountOutcome::kDone) {
            const char16_t* key =
                result.outcome == AccountOutcome::kBadName       ? u"cloud_bad_name_text"
                : result.outcome == AccountOutcome::kBadPassword ? u"cloud_bad_password_text"
                : result.outcome == AccountOutcome::kRefused     ? u"cloud_wrong_login_text"
                : result.outcome == AccountOutcome::kUnreadable  ? u"cloud_unreadable_text"
                                                                 : u"cloud_no_connection_text";
            Post([this, key] { SetLabelKey(u"us_id", key); });
            return;
        }
        // The session is filled before LoadSharedLists runs below, because that function asks it
        // whether a user is signed in when a personal list cannot be fetched.
        CCloudSession::Instance().SetToken(result.token);
        CCloudSession::Instance().SetUserName(user);
        // A sign-in that is not to be kept also forgets one kept earlier.
        if (keep)
            m_store.Keep(user, result.token);
        else
            m_store.Clear();
        Post([this, user] {
            SetLabelKey(u"us_id", u"cloud_signing_in_text");
            ClearSharedLists();
            ShowSignedIn(user);
        });
        // The lists come last, on this same worker: the signed-in page is already posted and can
        // show while the fetches run, and the one stop handle ends them too.
        LoadSharedLists(stop);
    });
}

// On success the address goes into the cloud_email_ label, which is more than display: OpenWebmail
// reads it back to find the mail host. A refusal shows the message that came with the result, the
// other failures a text looked up by its key.
void CCloudWnd::RequestPasswordMail() {
    const std::string email = FieldText(u"cloud_email_forget");
    StartWorker(CLOUD_SLOT_PASSWORD_MAIL, [this, email](win::HANDLE stop) {
        const AccountResult result = cloud::RequestPasswordMail(email, stop);
        Post([this, email, result] {
            switch (result.outcome) {
                case AccountOutcome::kDone:
                    SetLabelText(u"email_err", {});
                    SetLabelText(u"cloud_email_", profile::Utf8ToDuiString(email));
                    SelectPage(CLOUD_PAGE_MAIL_SENT);
                    break;
                case AccountOutcome::kBadEmail:
                    SetLabelKey(u"email_err", u"cloud_bad_email_text");
                    break;
                case AccountOutcome::kRefused:
                    SetLabelText(u"email_err", result.message);
                    break;
                default:
                    SetLabelKey(u"email_err", u"cloud_no_connection_text");
                    break;
            }
        });
    });
}

// Gathers the whole form on the window's thread. The two ids are the data behind the combo
// entries, not their visible texts.
void CCloudWnd::RegisterAccount() {
    Registration form;
    form.name = FieldText(u"id_edit");
    form.email = FieldText(u"email_edit");
    form.password = FieldText(u"password_edit");
    form.confirmation = FieldText(u"password_config_edit");
    form.termsAccepted = IsOptionSelected(u"term_check");
    form.countryId = ComboData(dynamic_cast<dui::CComboUI*>(m_pm.FindControl(u"country_combo")));
    form.languageId = ComboData(dynamic_cast<dui::CComboUI*>(m_pm.FindControl(u"language_combo")));
    StartWorker(CLOUD_SLOT_REGISTER, [this, form](win::HANDLE stop) {
        const AccountResult result = cloud::RegisterAccount(form, stop);
        Post([this, email = form.email, result] {
            // Both error labels are emptied first, because one attempt writes to at most one of
            // them. After a bad password followed by a bad name, the old text in pass_err would
            // otherwise stay beside the new one in error_text.
            SetLabelText(u"error_text", {});
            SetLabelText(u"pass_err", {});
            switch (result.outcome) {
                case AccountOutcome::kDone:
                    SetLabelText(u"cloud_email_", profile::Utf8ToDuiString(email));
                    SelectPage(CLOUD_PAGE_MAIL_SENT);
                    break;
                case AccountOutcome::kBadName:
                    SetLabelKey(u"error_text", u"cloud_bad_id_text");
                    break;
                case AccountOutcome::kBadEmail:
                    SetLabelKey(u"error_text", u"cloud_bad_email_text");
                    break;
                case AccountOutcome::kBadPassword:
                    SetLabelKey(u"pass_err", u"cloud_bad_password_text");
                    break;
                case AccountOutcome::kMismatch:
                    SetLabelKey(u"pass_err", u"cloud_mismatch_text");
                    break;
                case AccountOutcome::kTermsRefused:
                    SetLabelKey(u"pass_err", u"cloud_terms_text");
                    break;
                case AccountOutcome::kRefused:
                    SetLabelText(u"error_text", result.message);
                    break;
                // Outcomes without a case of their own, kUnreadable among them, end here with the
                // no-connection text.
                default:
                    SetLabelKey(u"error_text", u"cloud_no_connection_text");
                    break;
            }
        });
    });
}

// Runs on a worker's thread, so whatever touches the window is posted. On success the kept name
// and the new token become the session's.
void CCloudWnd::RefreshStoredToken(win::HANDLE stop) {
    const AccountResult result = cloud::RefreshStoredToken(m_store, stop);
    switch (result.outcome) {
        case AccountOutcome::kDone: {
            CCloudSession::Instance().SetToken(result.token);
            CCloudSession::Instance().SetUserName(m_store.ReadUserName());
            // The store has to follow the session, or the next opening would start from the token
            // that was kept before this one.
            m_store.ReplaceToken(result.token);
            Post([this, user = CCloudSession::Instance().UserName()] { ShowSignedIn(user); });
            break;
        }
        case AccountOutcome::kUnreadable:
            Post([this] {
                ui::ShowMsgWnd(m_hWnd, u"", u"cloud_unreadable_text", 0, 1, ui::MSGWND_CONFIRM);
            });
            break;
        case AccountOutcome::kRefused:
            // The message is copied into the posted call, so the pointer from c_str() holds while
            // the message window is open. The number before the buttons is 0 for ready text like
            // this and 1 where a text key is passed.
            Post([this, message = result.message] {
                ui::ShowMsgWnd(m_hWnd, u"", message.c_str(), 0, 0, ui::MSGWND_CONFIRM);
            });
            break;
        default:
            break;  // nothing kept, or no answer: the kept session waits for the next opening
    }
}

void CCloudWnd::ChangeCloudPassword() {
    const std::string password = FieldText(u"revise_password");
    const std::string repetition = FieldText(u"revise_password_re");
    StartWorker(CLOUD_SLOT_PASSWORD_CHANGE, [this, password, repetition](win::HANDLE stop) {
        const AccountResult result = ChangePassword(password, repetition, m_store, stop);
        // Read on the worker right after the call, so it describes the session as this change left
        // it and not as it may be when the posted call runs.
        const bool signedOut = !CCloudSession::Instance().SignedIn();
        Post([this, result, signedOut] {
            switch (result.outcome) {
                case AccountOutcome::kDone:
                    SetLabelText(u"tipe_worng", {});
                    SetLabelText(u"revise_password", {});
                    SetLabelText(u"revise_password_re", {});
                    SetLabelText(u"cloud_pw_edit", {});
                    // OnSignedOut writes its own text to us_id, so the password-changed text must
                    // be set after it or it would be overwritten.
                    OnSignedOut();
                    SetLabelKey(u"us_id", u"cloud_password_changed_text");
                    break;
                case AccountOutcome::kBadPassword:
                    SetLabelKey(u"tipe_worng", u"cloud_bad_password_text");
                    break;
                case AccountOutcome::kMismatch:
                    SetLabelKey(u"tipe_worng", u"cloud_password_mismatch_text");
                    break;
                case AccountOutcome::kRefused:
                    // A refusal has two meanings: if the session is gone the window returns to the
                    // sign-in page, otherwise the message is shown and the user can try again.
                    if (signedOut)
                        OnSignedOut();
                    else
                        SetLabelText(u"tipe_worng", result.message);
                    break;
                default:
                    SetLabelKey(u"tipe_worng", u"cloud_no_connection_text");
                    break;
            }
        });
    });
}

// Shows the page at once with the name already known; the address follows when the worker has it.
// An empty address leaves the label as it was.
void CCloudWnd::ShowAccountPage() {
    SetLabelText(u"edit_id_name", CloudName(m_strUserName));
    SetLabelText(u"NameCloud", profile::Utf8ToDuiString(m_strUserName));
    SelectPage(CLOUD_PAGE_ACCOUNT);
    StartWorker(CLOUD_SLOT_ACCOUNT_PAGE, [this](win::HANDLE stop) {
        const std::string email = FetchUserEmail(m_store, stop);
        const bool signedOut = !CCloudSession::Instance().SignedIn();
        Post([this, email, signedOut] {
            if (signedOut)
                OnSignedOut();
            else if (!email.empty())
                SetLabelText(u"EmailCloud", profile::Utf8ToDuiString(email));
        });
    });
}

// Remembers the name in m_strUserName, from which ShowAccountPage later fills its labels, so it
// must run before that page is opened.
void CCloudWnd::ShowSignedIn(const std::string& userName) {
    m_strUserName = userName;
    SetLabelText(u"cloud_personal_share_id_name", CloudName(userName));
    SelectPage(CLOUD_PAGE_CLOUD);
}

// Clears the session and the store itself, because OnSignedOut resets only the window. The us_id
// label is emptied last: a user who asked to leave does not get the signed-out text that
// OnSignedOut puts there.
void CCloudWnd::SignOut() {
    CCloudSession::Instance().Clear();
    m_store.Clear();
    SetLabelText(u"cloud_pw_edit", {});
    OnSignedOut();
    SetLabelText(u"us_id", {});
}

// Brings the window back to the signed-out state and must run on its thread. It leaves session and
// store alone. Emptying EmailCloud matters because ShowAccountPage keeps the old text when no
// address arrives, which would show the previous user's address to the next one.
void CCloudWnd::OnSignedOut() {
    m_strUserName.clear();
    ClearSharedLists();
    SetLabelText(u"cloud_personal_share_id_name", {});
    SetLabelText(u"EmailCloud", {});
    SetLabelKey(u"us_id", u"cloud_signed_out_text");
    SelectPage(CLOUD_PAGE_SIGN_IN);
}

// Takes the address from the label that RequestPasswordMail or RegisterAccount filled. If no
// webmail host is found for it, nothing opens.
void CCloudWnd::OpenWebmail() {
    dui::CControlUI* address = m_pm.FindControl(u"cloud_email_");
    if (address == nullptr)
        return;
    const std::u16string host = WebmailHostForDomain(address->GetText().view());
    if (host.empty())
        return;
    const std::u16string url = u"https://" + host;
    win::ShellExecuteW(m_hWnd, u"open", url.c_str(), nullptr, nullptr, win::SW_SHOWNORMAL);
}

}  // namespace cloud
