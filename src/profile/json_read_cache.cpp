// A short list in order of use: the program reads a handful of files again and again.
#include "profile/json_read_cache.h"

#include <list>
#include <mutex>

namespace profile {

namespace {

// Keeps parsed documents in one process-wide list, guarded by its mutex and ordered by last use. A
// hit needs both path and text to match and moves the entry to the front; keeping a document
// replaces the entry of its path and drops entries from the back while the text total is too
// large.
struct Entry {
    std::string path;
    std::string text;
    Json::Value document;
};

struct Cache {
    std::mutex mutex;
    std::list<Entry> entries;  // most recently used first
    std::size_t textBytes = 0;
};

Cache& TheCache() {
    static Cache* cache = new Cache;  // never destroyed: reads may run during exit
    return *cache;
}

}  // namespace

bool FindParsedJson(const std::string& path, std::string_view text, Json::Value& out) {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it) {
        if (it->path != path)
            continue;
        // A path has at most one entry, so the search can stop; the caller parses and replaces it.
        if (it->text != text)
            return false;
        cache.entries.splice(cache.entries.begin(), cache.entries, it);
        out = it->document;
        return true;
    }
    return false;
}

void KeepParsedJson(const std::string& path, std::string text, const Json::Value& document) {
    if (text.size() > kMaxCachedJsonText)
        return;
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it) {
        if (it->path == path) {
            cache.textBytes -= it->text.size();
            cache.entries.erase(it);
            break;
        }
    }
    cache.textBytes += text.size();
    cache.entries.push_front({path, std::move(text), document});
    // The new text alone fits the limit, so the loop ends before it reaches the new entry at the
    // front.
    while (cache.textBytes > kMaxCachedJsonText) {
        cache.textBytes -= cache.entries.back().text.size();
        cache.entries.pop_back();
    }
}

}  // namespace profile
