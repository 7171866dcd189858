// Unpacking an archive into a folder of the game's, all or nothing: the files go into a fresh
// sibling folder first, which then takes the target's place, so a failed unpack leaves what was
// there before. The archive's names were checked when it was opened (zip_archive.h).
#pragma once

#include <string>
#include <string_view>

#include "platform/os/zip_archive.h"

namespace vp::os {

struct UnpackRules {
    // Only PNG and JPEG pictures (by name and by their first bytes) may be in the archive.
    bool imagesOnly = false;
};

// Whether `bytes` start like a PNG or a JPEG picture.
bool looksLikePicture(std::string_view bytes);

// Replaces `folder` with the archive's files. Refuses (false with `error`, `folder` untouched)
// a target that is a link, an entry the rules refuse, or a file that cannot be written.
// `extraName`/`extraBytes`, when given, is one more file written beside the entries (the
// downloaded archive itself, say).
bool unpackInto(const ZipArchive& archive, const std::string& folder, const UnpackRules& rules, std::string& error,
                std::string_view extraName = {}, std::string_view extraBytes = {});

}  // namespace vp::os
