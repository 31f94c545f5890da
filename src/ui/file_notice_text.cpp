// Damaged files are grouped by folder, so a start that sets several aside asks for one click.
#include "ui/file_notice_text.h"

#include <cerrno>
#include <map>

#include "platform/dui/resource_manager.h"
#include "platform/win/codepage.h"
#include "ui/text_with_number.h"

namespace ui {

namespace {

// Names beyond this many are left out of the list of one message.
constexpr std::size_t kMaxNamesListed = 6;

// Turns file notices into message texts for the user. Files set aside are gathered by folder and
// give one text per folder, then each failed save gives a text of its own, chosen by its error
// number. Paths are split at the last slash into folder and name, and the wording comes from the
// resource texts.
std::u16string Text(const char16_t* key) {
    return dui::CResourceManager::GetInstance()->GetText(key).str();
}

std::u16string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "a/b/c.bin" gives "a/b"; a path without a slash gives an empty folder, and such files form
    // one group.
    return slash == std::string::npos ? std::u16string() : win::Utf8ToUtf16(path.substr(0, slash));
}

std::u16string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return win::Utf8ToUtf16(slash == std::string::npos ? path : path.substr(slash + 1));
}

std::u16string KeptAsideText(const std::u16string& folder,
                             const std::vector<const win::FileNotice*>& kept) {
    // Only the text for a single file also tells the name it was kept under.
    if (kept.size() == 1)
        return TextWithTexts(Text(u"file_kept_aside_text"),
                             {NameOf(kept[0]->path), NameOf(kept[0]->keptAs), folder});
    std::u16string names;
    for (std::size_t i = 0; i < kept.size() && i < kMaxNamesListed; ++i) {
        if (i > 0)
            names += u", ";
        names += NameOf(kept[i]->path);
    }
    // Eight files give six names and the ellipsis; exactly six give no ellipsis.
    if (kept.size() > kMaxNamesListed)
        names += u", …";
    return TextWithTexts(Text(u"file_kept_aside_many_text"), {names, folder});
}

std::u16string SaveFailedText(const win::FileNotice& notice) {
    switch (notice.errnoValue) {
        case ENOSPC:
        case EDQUOT:
            return TextWithTexts(Text(u"file_save_full_text"), {NameOf(notice.path)});
        case EACCES:
        case EPERM:
        case EROFS:
            return TextWithTexts(Text(u"file_save_read_only_text"), {NameOf(notice.path)});
        default:
            // The file name is filled in first, then the error number is added to the finished
            // text.
            return TextWithNumber(dui::CDuiString(TextWithTexts(Text(u"file_save_failed_text"),
                                                                {NameOf(notice.path)})
                                                      .c_str()),
                                  notice.errnoValue)
                .str();
    }
}

}  // namespace

std::vector<std::u16string> FileNoticeTexts(const std::vector<win::FileNotice>& notices) {
    std::vector<std::u16string> texts;
    // The pointers refer to elements of `notices`, which must stay unchanged until the texts are
    // built.
    std::map<std::u16string, std::vector<const win::FileNotice*>> keptByFolder;
    // The map sorts by folder name, so this list keeps the order in which folders first appear.
    std::vector<std::u16string> folderOrder;
    for (const win::FileNotice& notice : notices) {
        if (notice.kind != win::FileNotice::Kind::kKeptAside)
            continue;
        const std::u16string folder = FolderOf(notice.path);
        auto& kept = keptByFolder[folder];
        // Must be tested before the push below, so that each folder is listed once. Files a/1, b/2
        // and a/3 give the order a, b and two texts, the first naming 1 and 3.
        if (kept.empty())
            folderOrder.push_back(folder);
        kept.push_back(&notice);
    }
    for (const std::u16string& folder : folderOrder)
        texts.push_back(KeptAsideText(folder, keptByFolder[folder]));
    for (const win::FileNotice& notice : notices) {
        if (notice.kind == win::FileNotice::Kind::kSaveFailed)
            texts.push_back(SaveFailedText(notice));
    }
    return texts;
}

}  // namespace ui
