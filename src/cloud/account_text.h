// Checks of the account texts the user types (user names, passwords, e-mail addresses) and the
// webmail page that belongs to an address.
#pragma once

#include <string>
#include <string_view>

namespace cloud {

// 6 to 16 letters and digits: user names and passwords.
[[nodiscard]] bool IsValidAccountText(std::string_view text);
// word(sep word)*@word(sep word)*.word(sep word)*, the whole text.
[[nodiscard]] bool IsValidEmail(std::string_view text);
// The part after the last '@'; the whole address without one.
[[nodiscard]] std::u16string EmailDomainOf(std::u16string_view address);
// The webmail host (with a path for some) of the address's domain, compared without case;
// empty for a domain the table does not hold.
[[nodiscard]] std::u16string WebmailHostForDomain(std::u16string_view address);

}  // namespace cloud
