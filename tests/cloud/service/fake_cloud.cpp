// A stateful stand-in for the cloud service.
#include "service/fake_cloud.h"

#include <cstdio>

namespace cloud_test {

namespace {

// Escapes the quote and the backslash and copies other bytes as they are, so UTF-8 text passes
// unchanged. The value a"b becomes "a\"b" with its outer quotes.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

ScriptedReply JsonReply(int status, const std::string& body) {
    ScriptedReply reply(status, body);
    reply.headers.push_back("Content-Type: application/json");
    return reply;
}

ScriptedReply Message(int status, const std::string& text) {
    return JsonReply(status, "{\"message\":" + Quoted(text) + "}");
}

// Gives -1 for a character that is no hex digit, which Decode uses to recognise a broken escape.
int Hex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Undoes form encoding: a plus becomes a space and %41 becomes 4 * 16 + 1 = 65, the letter A. An
// escape that is cut short or has a wrong digit is copied literally, so "%4" stays "%4".
std::string Decode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() + 0 && Hex(text[i + 1]) >= 0 &&
                   Hex(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(Hex(text[i + 1]) * 16 + Hex(text[i + 2])));
            // Skips the two digits; the loop's own step passes the percent sign.
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The file of the first part of a multipart body: (file name, bytes).
std::pair<std::string, std::string> FirstPart(const std::string& body) {
    // Works by position, without parsing the part's headers: the first blank line ends them and
    // the file's bytes follow. The closing boundary is searched from the end, so the same text
    // inside the file does not cut it short.
    const std::size_t disposition = body.find("filename=\"");
    const std::size_t start = body.find("\r\n\r\n");
    const std::size_t end = body.rfind("\r\n----boundary_pqhrzttest--");
    if (disposition == std::string::npos || start == std::string::npos ||
        end == std::string::npos || end < start)
        return {};
    // Ten is the length of the searched text up to and including its opening quote.
    const std::size_t nameStart = disposition + 10;
    const std::string name = body.substr(nameStart, body.find('"', nameStart) - nameStart);
    // Four is the length of the blank line's two line ends, on both sides of the subtraction.
    return {name, body.substr(start + 4, end - start - 4)};
}

// Without a question mark find gives npos, and substr then returns the whole target.
std::string PathOf(const std::string& target) {
    return target.substr(0, target.find('?'));
}

std::string QueryOf(const std::string& target) {
    const std::size_t mark = target.find('?');
    return mark == std::string::npos ? std::string() : target.substr(mark + 1);
}

}  // namespace

// Splits at the ampersands first and decodes afterwards, so an encoded %26 inside a value does not
// end it. "a=1&b" gives a as "1" and b as an empty text; of two fields with the same name the
// later one wins.
std::map<std::string, std::string> DecodeForm(const std::string& text) {
    std::map<std::string, std::string> fields;
    std::size_t begin = 0;
    // The last pair has no ampersand after it, so end becomes the text's size and begin moves one
    // past that, which ends the loop.
    while (begin <= text.size()) {
        std::size_t end = text.find('&', begin);
        if (end == std::string::npos)
            end = text.size();
        const std::string pair = text.substr(begin, end - begin);
        // Only the first equals sign separates; later ones belong to the value.
        const std::size_t equals = pair.find('=');
        if (!pair.empty())
            fields[Decode(pair.substr(0, equals))] =
                equals == std::string::npos ? std::string() : Decode(pair.substr(equals + 1));
        begin = end + 1;
    }
    return fields;
}

// Hands the service a handler that passes requests to Answer. The handler keeps this object's
// address, so the object must not move or go away while the service can still call it. Test calls
// and requests share the maps, and m_lock guards them.
FakeCloud::FakeCloud(LoopbackService& service) : m_service(service) {
    service.RespondToOthers([this](const LoggedRequest& request) { return Answer(request); });
}

// Adding a name that exists replaces its address and password.
void FakeCloud::AddUser(const std::string& name, const std::string& email,
                        const std::string& password) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_users[name] = {email, password};
}

bool FakeCloud::HasUser(const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_users.count(name) != 0;
}

std::string FakeCloud::PasswordOf(const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_users.find(name);
    return it == m_users.end() ? std::string() : it->second.password;
}

// The counter makes each token new, so a second one for the same user does not end the first.
std::string FakeCloud::IssueToken(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_lock);
    const std::string token = "tok-" + name + "-" + std::to_string(m_nextToken++);
    m_tokens[token] = name;
    return token;
}

void FakeCloud::ExpireTokens() {
    std::lock_guard<std::mutex> lock(m_lock);
    // Copied before the clear. An expired token no longer identifies a user in UserOf, but the
    // renewal in Answer still finds its owner here.
    m_expired.insert(m_tokens.begin(), m_tokens.end());
    m_tokens.clear();
}

void FakeCloud::RefuseRenewals(bool refuse) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_refuseRenewals = refuse;
}

// Keyed by the path without its query and valid for whichever method asks next. Answer removes it
// on use, so it fails one request; a second call for the same path before that replaces the first.
void FakeCloud::FailNext(const std::string& path, int status, std::string body) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_failures[path] = JsonReply(status, std::move(body));
}

int FakeCloud::AddProfile(FakeProfile profile) {
    std::lock_guard<std::mutex> lock(m_lock);
    // The number is given here, so an id set by the caller is overwritten.
    profile.id = m_nextProfile++;
    // A time set by the caller is kept. Otherwise it is made from the id, so it is the same in
    // each run: id 75 gives 10:01:15.
    if (profile.updatedAt.empty()) {
        char stamp[32];
        std::snprintf(stamp, sizeof(stamp), "2026-12-17 10:%02d:%02d", profile.id / 60 % 60,
                      profile.id % 60);
        profile.updatedAt = stamp;
    }
    m_profiles[profile.id] = profile;
    return profile.id;
}

// Takes no lock itself: the overload it ends in locks m_lock, and a std::mutex must not be locked
// twice by one thread.
int FakeCloud::AddProfile(const std::string& owner, const std::string& name,
                          const std::string& fileName, std::string bytes, int category,
                          bool shared) {
    FakeProfile profile;
    profile.owner = owner;
    profile.name = name;
    profile.originalName = fileName;
    profile.bytes = std::move(bytes);
    profile.category = category;
    profile.shared = shared;
    return AddProfile(std::move(profile));
}

// Returns copies, so a test can read them without the lock while requests go on.
std::vector<FakeProfile> FakeCloud::Profiles() const {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<FakeProfile> out;
    for (const auto& [id, profile] : m_profiles)
        out.push_back(profile);
    return out;
}

// Must stay without a lock, since Json calls it while Answer holds m_lock.
std::string FakeCloud::ProfileUrl(int id) const {
    return m_service.Url("/files/" + std::to_string(id));
}

int FakeCloud::GradeOf(int id) const {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_profiles.find(id);
    // Tells an unknown or deleted profile from one with a score of 0.
    return it == m_profiles.end() ? -1 : it->second.score;
}

// Expects the caller to hold m_lock. A missing header, another scheme and an unknown or expired
// token all give an empty name, which the routes treat as not signed in.
std::string FakeCloud::UserOf(const LoggedRequest& request) const {
    const auto header = request.headers.find("authorization");
    if (header == request.headers.end() || !header->second.starts_with("Bearer "))
        return {};
    // Seven is the length of "Bearer " with its space.
    const auto it = m_tokens.find(header->second.substr(7));
    return it == m_tokens.end() ? std::string() : it->second;
}

// The path member is a full address that leads back to the /files/ route of Answer, so a client
// can download what a list shows.
std::string FakeCloud::Json(const FakeProfile& profile) const {
    return "{\"id\":" + std::to_string(profile.id) + ",\"name\":" + Quoted(profile.name) +
           ",\"path\":" + Quoted(ProfileUrl(profile.id)) +
           ",\"original_name\":" + Quoted(profile.originalName) +
           ",\"updated_at\":" + Quoted(profile.updatedAt) +
           ",\"category_id\":" + std::to_string(profile.category) +
           ",\"score\":" + std::to_string(profile.score) +
           ",\"user\":{\"data\":{\"name\":" + Quoted(profile.owner) + "}}}";
}

// Runs under the lock that Answer holds. The personal list needs a user and shows that user's own
// profiles, shared or not; the other needs none and shows the shared ones of every owner.
ScriptedReply FakeCloud::ListProfiles(const LoggedRequest& request, bool personal) {
    const std::string user = UserOf(request);
    if (personal && user.empty())
        return Message(401, "Unauthenticated.");
    // A missing category_id reads as an empty text and so as category 0.
    const int category = std::atoi(DecodeForm(QueryOf(request.target))["category_id"].c_str());
    std::string data;
    for (const auto& [id, profile] : m_profiles) {
        if (profile.category != category || (personal ? profile.owner != user : !profile.shared))
            continue;
        // The comma goes before each entry but the first, so the array has none at its end.
        data += (data.empty() ? "" : ",") + Json(profile);
    }
    return JsonReply(200, "{\"data\":[" + data + "]}");
}

// Answer has checked the user and holds the lock. The description comes from the query and the
// file from the body.
ScriptedReply FakeCloud::Upload(const LoggedRequest& request, const std::string& user) {
    std::map<std::string, std::string> query = DecodeForm(QueryOf(request.target));
    const auto [fileName, bytes] = FirstPart(request.body);
    if (fileName.empty())
        return Message(422, "The profile field is required.");
    FakeProfile profile;
    // Numbered and stored here instead of through AddProfile, which would lock m_lock a second
    // time.
    profile.id = m_nextProfile++;
    profile.owner = user;
    profile.name = query["name"];
    profile.originalName = fileName;
    profile.bytes = bytes;
    profile.category = std::atoi(query["category_id"].c_str());
    profile.shared = query["is_share"] == "public";
    char stamp[32];
    // The same scheme as in AddProfile but an hour later, so uploads sort after prepared profiles
    // that got their time there.
    std::snprintf(stamp, sizeof(stamp), "2026-12-17 11:%02d:%02d", profile.id / 60 % 60,
                  profile.id % 60);
    profile.updatedAt = stamp;
    m_profiles[profile.id] = profile;
    return JsonReply(201, "{\"data\":" + Json(profile) + "}");
}

// Holds the lock for the whole request, so each one sees and changes the state as a unit. A
// prepared failure comes first, then the routes in order, and what no route takes ends in the 404
// at the bottom.
ScriptedReply FakeCloud::Answer(const LoggedRequest& request) {
    std::lock_guard<std::mutex> lock(m_lock);
    const std::string path = PathOf(request.target);
    if (auto failure = m_failures.find(path); failure != m_failures.end()) {
        // Copied before the erase, which destroys the stored reply.
        ScriptedReply reply = failure->second;
        m_failures.erase(failure);
        return reply;
    }
    const std::string& method = request.method;
    const std::map<std::string, std::string> form = DecodeForm(request.body);
    // A missing field reads as empty, so the checks below treat absent and empty alike.
    auto field = [&](const char* name) {
        const auto it = form.find(name);
        return it == form.end() ? std::string() : it->second;
    };
    if (method == "POST" && path == "/api/authorizations") {
        const auto it = m_users.find(field("username"));
        // An unknown name and a wrong password get the same answer.
        if (it == m_users.end() || it->second.password != field("password"))
            return Message(401, "These credentials do not match our records.");
        // Built in place because IssueToken would lock m_lock again; both draw on one counter, so
        // their tokens cannot collide.
        const std::string token = "tok-" + it->first + "-" + std::to_string(m_nextToken++);
        m_tokens[token] = it->first;
        return JsonReply(200, "{\"access_token\":" + Quoted(token) + "}");
    }
    if (method == "PUT" && path == "/api/authorizations/current") {
        const auto header = request.headers.find("authorization");
        const std::string token =
            header == request.headers.end() ? std::string() : header->second.substr(7);
        std::string user;
        // A renewal uses up the old token, live or expired, so a second try with the same one gets
        // a 401.
        if (auto it = m_tokens.find(token); it != m_tokens.end()) {
            user = it->second;
            m_tokens.erase(it);
        } else if (auto old = m_expired.find(token); old != m_expired.end()) {
            user = old->second;
            m_expired.erase(old);
        }
        // Checked after the removal, so a refused renewal has also used up its token.
        if (user.empty() || m_refuseRenewals)
            return Message(401, "Token has expired.");
        const std::string renewed = "tok-" + user + "-" + std::to_string(m_nextToken++);
        m_tokens[renewed] = user;
        return JsonReply(200, "{\"access_token\":" + Quoted(renewed) + "}");
    }
    if (method == "GET" && path == "/api/users")
        return JsonReply(200, R"({"data":[{"name":"China","code":"CN"},)"
                              R"({"name":"United Kingdom","code":"GB"}]})");
    if (method == "GET" && path == "/api/country_language")
        return JsonReply(200,
                         "{\"data\":[{\"language\":\"English\",\"id\":1},"
                         "{\"language\":\"中文\",\"id\":2}]}");
    if (method == "POST" && path == "/api/users") {
        const std::string name = field("name");
        // The checks run from missing data to mismatch to taken name, and the first that fails
        // decides the message.
        if (name.empty() || field("email").empty() || field("password").size() < 6)
            return Message(422, "The given data was invalid.");
        if (field("password") != field("password_confirmation"))
            return Message(422, "The password confirmation does not match.");
        if (m_users.count(name) != 0)
            return Message(422, "The name has already been taken.");
        m_users[name] = {field("email"), field("password")};
        return JsonReply(201, "{\"code\":0}");
    }
    if (method == "POST" && path == "/api/password/email")
        return JsonReply(200, "{}");
    // Looked up once for the routes below; those that need a signed-in user test it for empty
    // themselves.
    const std::string user = UserOf(request);
    if (method == "POST" && path == "/api/password/reset") {
        if (user.empty())
            return Message(401, "Unauthenticated.");
        if (field("password") != field("password_confirmation") || field("password").size() < 6)
            return Message(422, "The password confirmation does not match.");
        m_users[user].password = field("password");
        // A new password ends all live sessions of the user, including the one that sent this
        // request. Erasing returns the next position, so the loop advances itself.
        for (auto it = m_tokens.begin(); it != m_tokens.end();)
            it = it->second == user ? m_tokens.erase(it) : std::next(it);
        return JsonReply(200, "{}");
    }
    if (method == "GET" && path == "/api/user") {
        if (user.empty())
            return Message(401, "Unauthenticated.");
        return JsonReply(
            200, "{\"name\":" + Quoted(user) + ",\"email\":" + Quoted(m_users[user].email) + "}");
    }
    if (method == "GET" && path == "/api/profiles")
        return ListProfiles(request, false);
    if (method == "GET" && path == "/api/user/profiles")
        return ListProfiles(request, true);
    if (method == "POST" && path == "/api/profiles") {
        if (user.empty())
            return Message(401, "Unauthenticated.");
        return Upload(request, user);
    }
    if (method == "POST" && path == "/api/images") {
        if (user.empty())
            return Message(401, "Unauthenticated.");
        const auto [fileName, bytes] = FirstPart(request.body);
        // Numbered by the images stored so far: the first becomes covers/1.png.
        const std::string stored = "covers/" + std::to_string(m_images.size() + 1) + ".png";
        m_images[stored] = bytes;
        return JsonReply(201, "{\"path\":" + Quoted(stored) + "}");
    }
    // HEAD gets the same reply as GET, and neither needs a token.
    if ((method == "GET" || method == "HEAD") && path.starts_with("/files/")) {
        const auto it = m_profiles.find(std::atoi(path.c_str() + 7));
        if (it == m_profiles.end())
            return Message(404, "No such file.");
        return ScriptedReply(200, it->second.bytes);
    }
    // The slash at the end keeps the bare list path out of this branch.
    if (path.starts_with("/api/profiles/")) {
        if (user.empty())
            return Message(401, "Unauthenticated.");
        // Fourteen is the length of the prefix. The conversion stops at the first character that
        // is no digit, so "/api/profiles/12/grade" gives 12.
        const int id = std::atoi(path.c_str() + 14);
        const auto it = m_profiles.find(id);
        if (it == m_profiles.end())
            return Message(404, "No such profile.");
        if (method == "POST" && path.ends_with("/grade")) {
            // Any signed-in user may grade, and the new score replaces the old one.
            it->second.score = std::atoi(field("score").c_str());
            return JsonReply(200, "{}");
        }
        if (method == "DELETE") {
            // Deleting is for the owner alone; the 403 comes after the 404, so a profile that does
            // not exist is reported as missing to everyone signed in.
            if (it->second.owner != user)
                return Message(403, "This profile is not yours.");
            m_profiles.erase(it);
            return JsonReply(204, "");
        }
    }
    return Message(404, "not found");
}

}  // namespace cloud_test
