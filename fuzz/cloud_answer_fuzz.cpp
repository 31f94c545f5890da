// libFuzzer target: any text as the cloud service's answer, through the readers the cloud window
// uses (shared-profile lists, sign-in and renewal tokens, refusal texts) and as a shared item
// brought down, checked for each kind. Nothing may crash or throw, and what is kept stays within
// the bounds a row or a session can hold.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cloud/json_answer.h"
#include "cloud/shared_profile.h"
#include "cloud/shared_transfer.h"

namespace {

void Check(bool holds) {
    if (!holds)
        std::abort();
}

// Characters of UTF-8 text, as the cut counts them.
std::size_t Characters(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto rows = cloud::ParseProfileList(text)) {
        for (const cloud::SharedProfile& row : *rows) {
            Check(cloud::IsProfileId(row.id));
            Check(Characters(row.name) <= 128 && Characters(row.sharer) <= 64 &&
                  Characters(row.time) <= 32);
            // Broken text is bounded too: no character has more than four bytes.
            Check(row.name.size() <= 4 * 128 && row.sharer.size() <= 4 * 64 &&
                  row.time.size() <= 4 * 32);
            Check(row.url.size() <= 2048 && row.fileName.size() <= 255);
        }
    }
    const std::optional<Json::Value> answer = cloud::ParseAnswer(text);
    Check(cloud::TokenOf(answer).size() <= 8192);
    Check(Characters(cloud::TextMember(answer, "message")) <= cloud::kAnswerTextChars);
    // A cut text is cut again to the same.
    const std::string cut = cloud::CutText(text, 7);
    Check(Characters(cut) <= 7 && cut.size() <= 4 * 7 && cloud::CutText(cut, 7) == cut);
    if (answer) {
        for (const cloud::SharedKind kind :
             {cloud::SharedKind::kGameMode, cloud::SharedKind::kMacro, cloud::SharedKind::kLight,
              cloud::SharedKind::kOther})
            (void)cloud::IsSharedItemOfKind(*answer, kind);
    }
    return 0;
}
