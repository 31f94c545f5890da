// Shared-profile transfers between the data folder and the service.
#include "cloud/shared_transfer.h"

#include <filesystem>

#include "cloud/cloud_host.h"
#include "cloud/cloud_session.h"
#include "cloud/file_digest.h"
#include "cloud/http_client.h"
#include "cloud/service_paths.h"
#include "platform/win/constants.h"
#include "platform/win/no_case.h"
#include "platform/win/sync.h"
#include "profile/data_files.h"
#include "profile/game_mode_lists.h"
#include "profile/item_identifier.h"
#include "profile/json_file.h"
#include "profile/json_value_access.h"
#include "profile/macro_purge.h"
#include "profile/profile_document.h"
#include "profile/record_json.h"
#include "profile/text_conversion.h"

namespace cloud {

namespace {

// Written by Register into the list entries of downloaded game modes and macros and looked up by
// ListHoldsCloudId. The stored item file itself gets a local identifier only, so the list entry is
// what links a download to its shared profile.
constexpr const char* kCloudIdKey = "CloudId";

std::u16string U16(const std::string& text) {
    return profile::Utf8ToDuiString(text);
}

// The extension includes its dot and is joined straight to an identifier, for a new file in
// NewLocalId and for the path of an upload. kOther gives an empty text, so callers sort that kind
// out themselves.
const char* ExtensionOf(SharedKind kind) {
    switch (kind) {
        case SharedKind::kGameMode:
            return ".json";
        case SharedKind::kMacro:
            return ".mac";
        case SharedKind::kLight:
            return ".light";
        case SharedKind::kOther:
            break;
    }
    return "";
}

// The list file, node and name key of a kind of the share page.
struct ListShape {
    // The three keys point at string literals, so a copy of the shape stays valid for as long as
    // the program runs.
    std::u16string file;
    const char* node = "";
    const char* nameKey = "";
    const char* idKey = "";
};

// Lets ListHoldsCloudId and ReadLocalItems walk the three list files with one loop. kOther has no
// list, and both callers then stop before they build a path.
std::optional<ListShape> ShapeOf(SharedKind kind) {
    switch (kind) {
        case SharedKind::kGameMode:
            return ListShape{std::u16string(profile::kGameModeListFile), "gamemodeinfo",
                             "game_mode", "game_uuid"};
        case SharedKind::kMacro:
            return ListShape{std::u16string(profile::kMacroListFile), "MacroInfo", "MacroName",
                             "Guid"};
        case SharedKind::kLight:
            return ListShape{kLightListFile, "LightInfo", "LightName", "Guid"};
        case SharedKind::kOther:
            break;
    }
    return std::nullopt;
}

// The node's entries; the light list keeps its effects in its first list.
const Json::Value& EntriesOf(const Json::Value& document, const ListShape& shape) {
    // The result may refer into `document`, so callers keep the parsed list in a named variable
    // for as long as they use the entries. With {"MacroInfo": [a, b]} the entries are [a, b]; with
    // {"LightInfo": [[a, b], c]} they are also [a, b].
    const Json::Value& node = profile::JsonMember(document, shape.node);
    // The string_view makes this a comparison of the text; two plain char pointers would be
    // compared by address.
    if (std::string_view(shape.node) == "LightInfo")
        return profile::JsonAt(node, 0);
    return node;
}

// The error_code overload does not throw: a path that cannot be examined reads as no file, and so
// does a folder of that name.
bool FileExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

// A new identifier of the time-stamp form that names no file of the folder yet.
std::string NewLocalId(const std::string& folder, const char* extension) {
    // The plain stamp is tried first, then the stamp with "_1", "_2" and so on until no file has
    // the name. Only files with the same extension count. Nothing reserves the name, so
    // DownloadSharedProfile holds the list lock from this call until the file is written;
    // otherwise two workers could pick the same one.
    const std::string stamp = profile::CJsonFile().GetTimeStampText();
    std::string id = stamp;
    for (int n = 1; FileExists(folder + id + extension); ++n)
        id = stamp + "_" + std::to_string(n);
    return id;
}

// Every element an object: anything else would read as an empty record and change the item.
bool AllObjects(const Json::Value& array, bool nullAllowed = false) {
    // With nullAllowed, [null, {}] passes; without it, one null element is enough to fail. An
    // empty array passes either way, and a value that is no array fails at the final return.
    for (Json::ArrayIndex i = 0; i < profile::JsonSize(array); ++i) {
        const Json::Value& element = profile::JsonAt(array, i);
        if (!element.isObject() && !(nullAllowed && element.isNull()))
            return false;
    }
    return array.isArray();
}

}  // namespace

// Each kind is judged by the JSON types of its name and its array before the typed reader runs
// over it, and the reader's result is dropped. DownloadSharedProfile calls this before it writes
// anything, so a document that fails leaves neither a file nor a list entry.
bool IsSharedItemOfKind(const Json::Value& document, SharedKind kind) {
    if (!document.isObject())
        return false;
    switch (kind) {
        case SharedKind::kGameMode: {
            // The device list may hold null entries, unlike the events of a macro and the steps of
            // a light effect, but it must itself be an array. The light block may be null or an
            // object.
            const Json::Value& devices = profile::JsonMember(document, "Device");
            const Json::Value& synchro = profile::JsonMember(document, "SynchroLight");
            if (!profile::JsonMember(document, "game_mode").isString() ||
                !AllObjects(devices, /*nullAllowed=*/true) ||
                !(synchro.isNull() || synchro.isObject()))
                return false;
            (void)profile::ReadSynchroLightInfo(document);
            return true;
        }
        case SharedKind::kMacro: {
            const Json::Value& events = profile::JsonMember(document, "Events");
            if (!profile::JsonMember(document, "MacroName").isString() || !AllObjects(events))
                return false;
            (void)profile::JsonReadArray(events, profile::ParseMacroAction);
            return true;
        }
        case SharedKind::kLight: {
            const Json::Value& steps = profile::JsonMember(document, "LEDEffectList");
            if (!profile::JsonMember(document, "LightName").isString() || !AllObjects(steps))
                return false;
            (void)profile::JsonReadArray(steps, profile::ReadLightEffectStep);
            return true;
        }
        case SharedKind::kOther:
            break;
    }
    return false;
}

namespace {

// Builds the list entry from the downloaded document and the two identifiers: `localId` names the
// stored file, `cloudId` the shared profile it came from. The list shows name, application and
// colour from this entry, so they are copied out of the document here.
Json::Value GameModeEntry(const Json::Value& downloaded, const std::string& localId,
                          const std::string& cloudId) {
    // The entry's three colour values come from the LightInfo object nested in SynchroLight, not
    // from the top level of the document.
    const Json::Value& light =
        profile::JsonMember(profile::JsonMember(downloaded, "SynchroLight"), "LightInfo");
    Json::Value entry(Json::objectValue);
    entry["game_uuid"] = localId;
    entry["game_mode"] = profile::JsonGetString(downloaded, "game_mode");
    // The item file holds a boolean, the list entry a number: true becomes 1, false becomes 0.
    entry["AppLink"] = profile::JsonGetBool(downloaded, "AppLink") ? 1 : 0;
    entry["AppPath"] = profile::JsonGetString(downloaded, "AppPath");
    entry["AppName"] = profile::JsonGetString(downloaded, "AppName");
    // Downloads join as software game modes: the hardware slots stay the user's to assign.
    entry["GamePosition"] = 0;
    entry["GameImagePath"] = profile::kNoGameImage;
    entry["GameLEDColourRed"] = profile::JsonGetInt(light, "Red");
    entry["GameLEDColourGreen"] = profile::JsonGetInt(light, "Green");
    entry["GameLEDColourBlue"] = profile::JsonGetInt(light, "Blue");
    entry[kCloudIdKey] = cloudId;
    return entry;
}

// Adds the downloaded item to its list file; false when the list could not be read or written.
bool Register(SharedKind kind, const Json::Value& downloaded, const std::string& localId,
              const std::string& cloudId, const std::string& folder) {
    // The caller must hold the list lock: the list is read, extended and written back whole, so a
    // second writer in between would lose its entry or remove this one.
    const profile::CJsonFile file;
    const std::u16string folder16 = U16(folder);
    if (kind == SharedKind::kGameMode) {
        const std::u16string path = profile::DataFilePath(folder16, profile::kGameModeListFile);
        Json::Value list = file.ReadJsonForUpdate(path);
        if (list.isNull())
            list = Json::Value(Json::objectValue);
        profile::InsertGameMode(list, GameModeEntry(downloaded, localId, cloudId));
        return file.WriteJson(path, list) == 0;
    }
    if (kind == SharedKind::kMacro) {
        const std::u16string path = profile::DataFilePath(folder16, profile::kMacroListFile);
        Json::Value list = file.ReadJsonForUpdate(path);
        if (list.isNull())
            list = Json::Value(Json::objectValue);
        // This is a reference into `list`, so the append below changes the document that is then
        // written. A MacroInfo of another type is replaced by an empty array first, since an entry
        // can only be appended to an array.
        Json::Value& macros = profile::JsonMutableMember(list, "MacroInfo");
        if (!macros.isArray())
            macros = Json::Value(Json::arrayValue);
        Json::Value entry(Json::objectValue);
        entry["MacroName"] = profile::JsonGetString(downloaded, "MacroName");
        entry["Guid"] = localId;
        entry[kCloudIdKey] = cloudId;
        profile::JsonAppend(macros, entry);
        // WriteJson reports success as 0, which the comparison turns into the true that
        // DownloadSharedProfile expects.
        return file.WriteJson(path, list) == 0;
    }
    return true;  // light effects are kept as files only
}

bool ListHoldsCloudId(SharedKind kind, const std::string& cloudId, const std::string& folder) {
    // Reads the list file anew at each call and takes no lock itself. DownloadSharedProfile calls
    // it, through IsPresentLocally, with the list lock held, which makes its second check reliable
    // against other workers.
    const std::optional<ListShape> shape = ShapeOf(kind);
    if (!shape)
        return false;
    const Json::Value list =
        profile::CJsonFile().ReadJson(profile::DataFilePath(U16(folder), shape->file));
    const Json::Value& entries = EntriesOf(list, *shape);
    for (Json::ArrayIndex i = 0; i < profile::JsonSize(entries); ++i) {
        if (profile::JsonGetString(profile::JsonAt(entries, i), kCloudIdKey) == cloudId)
            return true;
    }
    return false;
}

std::string ProfilePath(int category, const std::string& name, bool shared) {
    // Only the name is free text, so only it is encoded. The name "A" with category 1, not shared,
    // ends in "?name=A&category_id=1&is_share=private".
    return std::string(kProfilesPath) + "?name=" + FormEncode(name) +
           "&category_id=" + std::to_string(category) +
           "&is_share=" + (shared ? "public" : "private");
}

// Used by UploadLocalItems when its caller passes category 0. The backup passes its own category
// instead, so a macro goes out as 1 from here but as kCategoryBackupMacro from BackupPass.
int CategoryOf(SharedKind kind) {
    switch (kind) {
        case SharedKind::kGameMode:
            return kCategoryGameMode;
        case SharedKind::kMacro:
            return kCategoryMacro;
        case SharedKind::kLight:
            return kCategoryLight;
        case SharedKind::kOther:
            break;
    }
    return 0;
}

// The picture file of a game mode's cover.
std::string CoverFile(const std::string& imagePath, const std::string& skinFolder) {
    // The placeholder is a relative name in any letter case and is looked up in the skin folder;
    // "GameMode/No_Image.png" becomes the skin folder followed by "gamemode/no_image.png". The
    // parts are joined without a separator, so `skinFolder` must end in one. Any other path is
    // used as it stands.
    const std::u16string image = U16(imagePath);
    if (win::EqualsNoCase(std::u16string_view(image),
                          std::u16string_view(u"gamemode/no_image.png")))
        return skinFolder + "gamemode/no_image.png";
    return imagePath;
}

}  // namespace

// The bound goes to DownloadBytes. DownloadSharedProfile refuses kOther before it asks, so the 0
// is never used there as a limit.
std::size_t MaxDownloadBytes(SharedKind kind) {
    switch (kind) {
        case SharedKind::kGameMode:
            return kMaxGameModeDownloadBytes;
        case SharedKind::kMacro:
            return kMaxMacroDownloadBytes;
        case SharedKind::kLight:
            return kMaxLightDownloadBytes;
        case SharedKind::kOther:
            break;
    }
    return 0;
}

// An empty result and an empty list mean different things: nothing stands for a missing sign-in, a
// failed call or an answer that is not JSON, while an empty vector is a readable answer without
// usable entries.
std::optional<std::vector<SharedProfile>> FetchProfiles(bool personal, int category,
                                                        const CSessionStore* store,
                                                        win::HANDLE stop, bool* signedOut) {
    CCloudSession& session = CCloudSession::Instance();
    // Only the personal list needs a signed-in user up front; the public one goes on to the
    // request without this check.
    if (personal && !session.SignedIn())
        return std::nullopt;
    const std::string path =
        std::string(personal ? kPersonalListPath : kPublicListPath) + std::to_string(category);
    const CCloudSession::Outcome call = session.Authorised(
        [&](const std::string& token) {
            return CHttpClient{}.SendRequest(GetCloudHost(), token, {}, path, "GET", stop);
        },
        store, stop);
    // The flag is only ever raised, never cleared, so the caller sets it to false before the call.
    // It is set before the success check because a refused sign-in comes with a failed reply.
    if (signedOut != nullptr && call.signedOut)
        *signedOut = true;
    if (!call.reply.Succeeded())
        return std::nullopt;
    return ParseProfileList(call.reply.body);
}

// Two traces count: a file under the listed name, as for an item uploaded from this folder, and a
// list entry with the profile's CloudId, as for a download, whose file was given a new name.
bool IsPresentLocally(const SharedProfile& profile, const std::string& dataFolder) {
    const SharedKind kind = KindOfFileName(profile.fileName);
    // KindOfFileName gives kOther for a name with a path, so leaving here keeps the join with
    // `dataFolder` below inside that folder.
    if (kind == SharedKind::kOther)
        return false;
    return FileExists(dataFolder + profile.fileName) ||
           ListHoldsCloudId(kind, profile.id, dataFolder);
}

// The caller must not hold `listLock`: it is taken twice in here, and a std::mutex cannot be
// locked again by the thread that owns it. `localId` and `resetKeys` may also be filled in when
// the outcome is kFailed, so they count only with kDone.
DownloadResult DownloadSharedProfile(const SharedProfile& profile, const std::string& dataFolder,
                                     std::mutex& listLock, win::HANDLE stop) {
    DownloadResult result;
    result.kind = KindOfFileName(profile.fileName);
    if (result.kind == SharedKind::kOther || !IsProfileId(profile.id) ||
        !profile.url.starts_with("https://")) {
        result.outcome = DownloadResult::kRefused;
        return result;
    }
    {
        // This first look only saves a needless transfer. The answer may be out of date once the
        // lock is released, hence the second look after the download.
        std::lock_guard<std::mutex> lock(listLock);
        if (IsPresentLocally(profile, dataFolder)) {
            result.outcome = DownloadResult::kPresent;
            return result;
        }
    }
    // Fetched into memory and checked there: nothing of a refused download reaches the disk. The
    // lock is not held meanwhile: the window's thread takes it too.
    const std::optional<std::string> bytes =
        CHttpClient{}.DownloadBytes(U16(profile.url), MaxDownloadBytes(result.kind), stop);
    if (!bytes) {
        result.outcome = DownloadResult::kFailed;
        return result;
    }
    Json::Value downloaded;
    if (!profile::ParseJsonText(*bytes, downloaded) ||
        !IsSharedItemOfKind(downloaded, result.kind)) {
        result.outcome = DownloadResult::kUnreadable;
        return result;
    }
    // Held to the end of the function, so that the second look, the choice of a free identifier,
    // the writing of the file and the change of the list form one step for other holders of the
    // lock.
    std::lock_guard<std::mutex> lock(listLock);
    // Another worker may have brought it meanwhile.
    if (IsPresentLocally(profile, dataFolder)) {
        result.outcome = DownloadResult::kPresent;
        return result;
    }
    const char* extension = ExtensionOf(result.kind);
    result.localId = NewLocalId(dataFolder, extension);
    const std::string target = dataFolder + result.localId + extension;
    std::error_code ignored;
    const profile::CJsonFile file;
    // The item takes its new identifier, so it never replaces a local one of the same name.
    if (result.kind == SharedKind::kGameMode) {
        // The identifier inside the document has to match the file name and the list entry, so all
        // three get `localId`. Game modes keep it under "game_uuid", macros and light effects
        // under "Guid".
        downloaded["game_uuid"] = result.localId;
        // Runs before the write, so the stored file no longer has the references to the sharer's
        // macros; the count is passed on in the result.
        result.resetKeys = profile::ResetMacroReferences(downloaded);
    } else {
        downloaded["Guid"] = result.localId;
    }
    // The file is written first and registered only if that worked, so the list does not gain an
    // entry for an item that was not stored.
    if (file.WriteJson(U16(target), downloaded) != 0 ||
        !Register(result.kind, downloaded, result.localId, profile.id, dataFolder)) {
        // Takes back the item file when the registration failed. The error_code overload does not
        // throw, and a target that was never created is no error.
        std::filesystem::remove(target, ignored);
        result.outcome = DownloadResult::kFailed;
        return result;
    }
    result.outcome = DownloadResult::kDone;
    return result;
}

// Gives one item per list entry, in the list's order. An entry whose identifier is not valid stays
// in with an empty `id`, so positions in the result match those in the file.
std::vector<LocalItem> ReadLocalItems(SharedKind kind, const std::string& dataFolder) {
    std::vector<LocalItem> items;
    const std::optional<ListShape> shape = ShapeOf(kind);
    if (!shape)
        return items;
    const Json::Value list =
        profile::CJsonFile().ReadJson(profile::DataFilePath(U16(dataFolder), shape->file));
    const Json::Value& entries = EntriesOf(list, *shape);
    for (Json::ArrayIndex i = 0; i < profile::JsonSize(entries); ++i) {
        LocalItem item;
        item.kind = kind;
        const Json::Value& entry = profile::JsonAt(entries, i);
        item.id = profile::ValidItemIdOrEmpty(profile::JsonGetString(entry, shape->idKey));
        item.name = profile::JsonGetString(entry, shape->nameKey);
        item.imagePath = profile::JsonGetString(entry, "GameImagePath");
        items.push_back(std::move(item));
    }
    return items;
}

// Items go out one after the other, each with its cover first and then its file. `sent` and
// `failed` count items, not requests: a failed cover changes neither. After a stop or a sign-out
// the remaining items are in neither count, so the sum can be smaller than items.size(). The
// caller must not hold `listLock`, which is taken here for the cover step.
UploadResult UploadLocalItems(const std::vector<LocalItem>& items, bool shared, int category,
                              const std::string& dataFolder, const std::string& skinFolder,
                              const CSessionStore* store, std::mutex& listLock, win::HANDLE stop) {
    UploadResult result;
    CCloudSession& session = CCloudSession::Instance();
    if (!session.SignedIn()) {
        result.notSignedIn = true;
        return result;
    }
    const profile::CJsonFile file;
    for (const LocalItem& item : items) {
        // A timeout of 0 only polls the event. It is looked at before each item, and the same
        // event is handed to the transfers so that it can end them too.
        if (stop != nullptr && win::WaitForSingleObject(stop, 0) == win::WAIT_OBJECT_0)
            break;
        const std::u16string path =
            profile::ItemFilePath(U16(dataFolder), item.id, U16(ExtensionOf(item.kind)));
        if (path.empty() || item.kind == SharedKind::kOther) {
            ++result.failed;
            continue;
        }
        if (item.kind == SharedKind::kGameMode && !item.imagePath.empty()) {
            const std::string cover = CoverFile(item.imagePath, skinFolder);
            // UploadImage returns a text, while Authorised works with a CloudReply, so the
            // callback builds one. An empty text becomes result 0 and status 0; a text of 40 bytes
            // becomes result 40, status 200 and the text as the body.
            const CCloudSession::Outcome coverCall = session.Authorised(
                [&](const std::string& token) {
                    CloudReply reply;
                    std::string stored = CHttpClient{}.UploadImage(U16(cover), GetCloudHost(),
                                                                   token, kCoverPath, stop);
                    // The size is taken before the text is moved into the body below.
                    reply.result = static_cast<int>(stored.size());
                    reply.status = stored.empty() ? 0 : 200;
                    reply.body = std::move(stored);
                    return reply;
                },
                store, stop);
            // Only a cover the service took replaces the profile's picture reference.
            if (coverCall.reply.Succeeded() && !coverCall.reply.body.empty()) {
                // The lock covers only the change of the file, not the transfer before it. The
                // document is read here, after the upload, so changes saved in the meantime are
                // kept.
                std::lock_guard<std::mutex> lock(listLock);
                Json::Value document = file.ReadJsonForUpdate(path);
                // A file that does not read as an object is left untouched, and the upload below
                // still goes ahead with it.
                if (document.isObject()) {
                    profile::JsonMutableMember(document, "GameImagePath") = coverCall.reply.body;
                    (void)file.WriteJson(path, document);
                }
            }
        }
        // A category of 0 leaves the choice to each item's kind, so one call can send items of
        // different kinds.
        const int sentCategory = category != 0 ? category : CategoryOf(item.kind);
        const std::string target = ProfilePath(sentCategory, item.name, shared);
        // Comes after the cover step because the file is sent from disk: by now it holds the new
        // picture reference if the cover was taken.
        const CCloudSession::Outcome call = session.Authorised(
            [&](const std::string& token) {
                return CHttpClient{}.UploadProfile(path, GetCloudHost(), token, target, stop);
            },
            store, stop);
        if (call.reply.Succeeded())
            ++result.sent;
        else
            ++result.failed;
        // Checked after counting, so the item that met the refusal is still counted; further items
        // would need the same sign-in.
        if (call.signedOut) {
            result.signedOut = true;
            break;
        }
    }
    return result;
}

std::optional<LocalItem> LocalCopyOf(const SharedProfile& profile, const std::string& dataFolder) {
    const SharedKind kind = KindOfFileName(profile.fileName);
    if (kind == SharedKind::kOther || !FileExists(dataFolder + profile.fileName))
        return std::nullopt;
    LocalItem item;
    item.kind = kind;
    // Cuts at the last dot only: "a.b.mac" gives "a.b". UploadLocalItems puts the extension of the
    // kind back on to find the file again.
    item.id = profile.fileName.substr(0, profile.fileName.rfind('.'));
    // The name is the one the service lists, so a backup sends the copy under that same name.
    // `imagePath` stays empty, which makes UploadLocalItems skip the cover and leave the file as
    // it is.
    item.name = profile.name;
    return item;
}

bool RateProfile(const std::string& id, int grade, const CSessionStore* store, win::HANDLE stop,
                 bool* signedOut) {
    // The id goes into the path without encoding, which is possible because IsProfileId lets only
    // decimal digits through. Grades run from 1 to 5; anything else returns false without a
    // request.
    if (!IsProfileId(id) || grade < 1 || grade > 5)
        return false;
    // Id "42" with grade 5 gives a path ending in "/42/grade" and the form body "score=5".
    const std::string path = std::string(kProfilesPath) + "/" + id + "/grade";
    const std::string body = "score=" + std::to_string(grade);
    const CCloudSession::Outcome call = CCloudSession::Instance().Authorised(
        [&](const std::string& token) {
            return CHttpClient{}.PostFormRequest(token, GetCloudHost(), body, path, stop);
        },
        store, stop);
    if (signedOut != nullptr && call.signedOut)
        *signedOut = true;
    return call.reply.Succeeded();
}

bool DeleteProfile(const std::string& id, const CSessionStore* store, win::HANDLE stop,
                   bool* signedOut) {
    // An empty id fails this check too, so the request path always ends in the number of one
    // profile.
    if (!IsProfileId(id))
        return false;
    const std::string path = std::string(kProfilesPath) + "/" + id;
    const CCloudSession::Outcome call = CCloudSession::Instance().Authorised(
        [&](const std::string& token) {
            return CHttpClient{}.DeleteRequest(token, GetCloudHost(), {}, path, stop);
        },
        store, stop);
    if (signedOut != nullptr && call.signedOut)
        *signedOut = true;
    return call.reply.Succeeded();
}

void RememberBackedUp(const std::vector<SharedProfile>& profiles, const std::string& dataFolder,
                      BackupState& state) {
    // Meant to run before the first BackupPass: a copy without an entry in `state` counts as
    // changed there and would be uploaded. An existing entry is overwritten with the digest of the
    // present content, and entries of other files stay.
    for (const SharedProfile& profile : profiles) {
        if (LocalCopyOf(profile, dataFolder))
            state[profile.fileName] = FileSha256Hex(dataFolder + profile.fileName);
    }
}

UploadResult BackupPass(const std::vector<SharedProfile>& profiles, const std::string& dataFolder,
                        BackupState& state, const CSessionStore* store, std::mutex& listLock,
                        win::HANDLE stop) {
    // Sends each changed copy through a call of its own, so that success can be tied to one file
    // and its digest. `listLock` is only handed on and must not be held by the caller.
    UploadResult total;
    for (const SharedProfile& profile : profiles) {
        if (stop != nullptr && win::WaitForSingleObject(stop, 0) == win::WAIT_OBJECT_0)
            break;
        const std::optional<LocalItem> item = LocalCopyOf(profile, dataFolder);
        // Light effects are not backed up; unchanged copies are in the cloud already.
        if (!item || item->kind == SharedKind::kLight)
            continue;
        // Taken before the upload: if the file is edited while it is being sent, the next pass
        // finds another digest and sends it again.
        const std::string digest = FileSha256Hex(dataFolder + profile.fileName);
        if (state[profile.fileName] == digest)
            continue;
        const int category =
            item->kind == SharedKind::kGameMode ? kCategoryGameMode : kCategoryBackupMacro;
        // The empty skin folder does no harm, since LocalCopyOf leaves `imagePath` empty and no
        // cover is looked for. No cover also means the file is not rewritten by the upload, so
        // `digest` still fits it afterwards.
        const UploadResult one =
            UploadLocalItems({*item}, false, category, dataFolder, {}, store, listLock, stop);
        total.sent += one.sent;
        total.failed += one.failed;
        total.signedOut = total.signedOut || one.signedOut;
        // With a single item `sent` is 0 or 1. When it is 0 the old digest stays, so the next pass
        // tries the file again.
        if (one.sent == 1)
            state[profile.fileName] = digest;
    }
    return total;
}

}  // namespace cloud
