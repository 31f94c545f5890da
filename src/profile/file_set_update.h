// Several data files of one folder replaced as one update, so that a crash at any moment leaves
// either all of them as they were or (once the next start has finished the update) all of them
// new: a macro deletion renumbers the references of every profile together with the list.
#pragma once

#include <json/value.h>

#include <string>
#include <string_view>
#include <vector>

#include "profile/json_file.h"

namespace profile {

// The record that marks an update as decided; while it exists, the new files wait beside their
// targets under the targets' names followed by kPendingSuffix.
inline constexpr std::u16string_view kFileSetIntentFile = u"velmo_update.intent";
inline constexpr std::u16string_view kPendingSuffix = u".pending";

struct FileReplacement {
    std::u16string path;  // a file directly in the update's folder
    Json::Value document;
};

// Writes each document beside its file (flushed to disk), then the intent record, then moves each
// into place and removes the record. False, with every file as it was, when a document cannot be
// written beside its file, is above the cap of its file's kind, a file is one its owner made
// read-only, or a path is not directly in `folder` (ending in a separator); the user is told of
// the failed save (win::NoteSaveFailed, with the target's name). Updates of the process run one
// at a time. An empty set succeeds.
bool ReplaceFileSet(std::u16string_view folder, const std::vector<FileReplacement>& replacements);

// At start, before anything reads the folder: an update that a crash interrupted after its intent
// record was written is finished (each waiting file moved into place); waiting files of one that
// had no record yet are removed, leaving its files as they were. Returns the number of files
// moved into place.
int FinishFileSetUpdate(std::u16string_view folder);

}  // namespace profile
