/*
 * Unpacks an archive into a new folder beside the target and swaps it in by renaming once each
 * entry has been written. A failure before the swap removes the new folder and leaves the target
 * as it was. Each failure returns false with its reason in the error text.
 */
#include "platform/os/unpack.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace vp::os {

namespace fs = std::filesystem;

namespace {
// Only s is lowered, so tail must be given in lower case: "A.PNG" matches ".png".
bool endsWith(std::string_view s, std::string_view tail) {
    if (s.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i]) return false;
    return true;
}

bool pictureName(std::string_view name) {
    return endsWith(name, ".png") || endsWith(name, ".jpg") || endsWith(name, ".jpeg");
}

// Closing before the test lets a failed flush show in the stream's state; a failed open also ends
// as false.
bool writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}
}  // namespace

// Looks only at the leading bytes. The size tests come first, so empty or short input is answered
// with false.
bool looksLikePicture(std::string_view b) {
    static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() >= sizeof kPng && std::equal(kPng, kPng + sizeof kPng, reinterpret_cast<const unsigned char*>(b.data())))
        return true;
    return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xff && static_cast<unsigned char>(b[1]) == 0xd8 &&
           static_cast<unsigned char>(b[2]) == 0xff;
}

bool unpackInto(const ZipArchive& archive, const std::string& folder, const UnpackRules& rules, std::string& error,
                std::string_view extraName, std::string_view extraBytes) {
    std::error_code ec;
    const fs::path target(folder);
    if (fs::is_symlink(target, ec)) {
        error = folder + " is a link; it is not unpacked into";
        return false;
    }
    // For "packs/a" these are "packs/a.unpacking" and "packs/a.previous". Sharing a parent folder
    // lets the swap be plain renames.
    const fs::path fresh = target.string() + ".unpacking";
    const fs::path old = target.string() + ".previous";
    // Leftovers of an unpack that was cut off: links are removed, never followed.
    fs::remove_all(fresh, ec);
    // A non-empty leftover here would make the later rename of the target fail.
    fs::remove_all(old, ec);
    fs::create_directories(fresh, ec);
    if (ec) {
        error = "cannot create " + fresh.string() + ": " + ec.message();
        return false;
    }
    // Uses its own error code, so a failed clean-up does not replace the reason being reported.
    auto giveUp = [&](std::string why) {
        error = std::move(why);
        std::error_code ignore;
        fs::remove_all(fresh, ignore);
        return false;
    };
    for (const ZipEntry& entry : archive.entries()) {
        std::string bytes, why;
        if (!archive.read(entry.name, bytes, why)) return giveUp(why);
        if (rules.imagesOnly && (!pictureName(entry.name) || !looksLikePicture(bytes)))
            return giveUp("entry \"" + entry.name + "\" is not a PNG or JPEG picture");
        const fs::path path = fresh / fs::path(entry.name);
        // Entry names may contain subfolders, and opening a file does not create them.
        fs::create_directories(path.parent_path(), ec);
        if (ec || !writeFile(path, bytes)) return giveUp("cannot write " + path.string());
    }
    // Written after the entries, so it replaces one of the same name. The pictures-only rule does
    // not apply to it.
    if (!extraName.empty() && !writeFile(fresh / fs::path(std::string(extraName)), extraBytes))
        return giveUp("cannot write " + (fresh / fs::path(std::string(extraName))).string());
    // The swap: the old folder steps aside, the fresh one takes its name, the old one goes.
    const bool hadOld = fs::exists(fs::symlink_status(target, ec));
    if (hadOld) {
        fs::rename(target, old, ec);
        if (ec) return giveUp("cannot replace " + folder + ": " + ec.message());
    }
    fs::rename(fresh, target, ec);
    if (ec) {
        std::error_code ignore;
        // The target's name is free at this point, so the old folder is moved back before giving
        // up.
        if (hadOld) fs::rename(old, target, ignore);
        return giveUp("cannot replace " + folder + ": " + ec.message());
    }
    // The new folder is already in place, so a failure here is ignored; the next unpack clears
    // what is left.
    fs::remove_all(old, ec);
    return true;
}

}  // namespace vp::os
