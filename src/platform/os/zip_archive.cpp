/*
 * Reads and writes zip files through the libzip functions that zipLibrary() hands out. open() and
 * fromBytes() differ only in how they get a libzip handle; both then pass it to check(), which
 * walks the whole directory and fills entries_ and indices_, or drops the handle and answers
 * nullptr. An archive that a caller holds has therefore passed every check, and contains() and
 * read() work from those two lists alone. writeZip() is separate, but puts its names through the
 * same safeEntryName().
 */
#include "platform/os/zip_archive.h"

#include <sys/stat.h>

#include <filesystem>
#include <unordered_set>

#include "platform/os/zip_library.h"

namespace vp::os {

// Owns the libzip handle and what it reads from. The destructor's body runs before the members are
// destroyed, so the handle is discarded while `bytes`, which libzip may still point into, is
// alive.
struct ZipArchive::Impl {
    explicit Impl(const ZipLibrary& library) : z(library) {}
    const ZipLibrary& z;
    zip_t* zip = nullptr;
    std::string bytes;  // the archive itself when opened from memory
    ~Impl() {
        if (zip) z.discard(zip);
    }
};

namespace {
// Turns a bare libzip code into text by way of a temporary error object. The text is copied before
// errorFini, which may free the string behind it.
std::string zipErrorText(const ZipLibrary& z, int code) {
    zip_error_t e;
    z.errorInitWithCode(&e, code);
    std::string text = z.errorStrerror(&e);
    z.errorFini(&e);
    return text;
}
}  // namespace

bool safeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
    // writeZip passes names on with c_str(), which stops at an embedded zero, so the name written
    // would not be the one checked here.
    if (name.find('\0') != std::string_view::npos) return false;
    // Walks the parts between slashes. "a/b/" gives "a", "b" and an empty part that ends at the
    // name's end, so it passes; in "a//b" the empty part ends at 2 of 4, so it is refused.
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        // A trailing '/' (a folder entry) leaves one empty last part, which is allowed.
        if (part.empty() && end != name.size()) return false;
        if (part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

ZipArchive::ZipArchive(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ZipArchive::~ZipArchive() = default;

std::unique_ptr<ZipArchive> ZipArchive::open(const std::string& path, std::string& error, ZipLimits limits) {
    std::error_code ec;
    // Only the last part of the path is looked at. A missing file is no link, so it goes on to the
    // libzip open below, which reports it.
    if (std::filesystem::is_symlink(path, ec)) {
        error = "the archive is a link";
        return nullptr;
    }
    const ZipLibrary* lib = zipLibrary();
    if (!lib) {
        error = zipLibraryError();
        return nullptr;
    }
    const ZipLibrary& z = *lib;
    auto impl = std::make_unique<Impl>(z);
    int code = 0;
    impl->zip = z.open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!impl->zip) {
        error = "not a readable zip archive (" + zipErrorText(z, code) + ")";
        return nullptr;
    }
    return check(std::move(impl), error, limits);
}

std::unique_ptr<ZipArchive> ZipArchive::fromBytes(std::string bytes, std::string& error, ZipLimits limits) {
    const ZipLibrary* lib = zipLibrary();
    if (!lib) {
        error = zipLibraryError();
        return nullptr;
    }
    const ZipLibrary& z = *lib;
    auto impl = std::make_unique<Impl>(z);
    // The bytes must be in their final place before the source is made: libzip gets a pointer into
    // them, not a copy.
    impl->bytes = std::move(bytes);
    zip_error_t e;
    z.errorInit(&e);
    zip_source_t* source = z.sourceBufferCreate(impl->bytes.data(), impl->bytes.size(), 0, &e);
    if (source) impl->zip = z.openFromSource(source, ZIP_RDONLY | ZIP_CHECKCONS, &e);
    if (!impl->zip) {
        error = std::string("not a readable zip archive (") + z.errorStrerror(&e) + ")";
        // Opening takes over the source only when it succeeds; after a failure it is still ours to
        // free.
        if (source) z.sourceFree(source);
        z.errorFini(&e);
        return nullptr;
    }
    z.errorFini(&e);
    return check(std::move(impl), error, limits);
}

std::unique_ptr<ZipArchive> ZipArchive::check(std::unique_ptr<Impl> impl, std::string& error, ZipLimits limits) {
    // Refers to the library table and not into `impl`, so it stays valid once `impl` is moved from
    // below.
    const ZipLibrary& z = impl->z;
    zip_int64_t count = z.getNumEntries(impl->zip, 0);
    if (count < 0 || static_cast<uint64_t>(count) > limits.maxEntries) {
        error = "more than " + std::to_string(limits.maxEntries) + " entries";
        return nullptr;
    }
    // make_unique cannot reach the private constructor. From here on `archive` owns the handle, so
    // each early return also discards it.
    std::unique_ptr<ZipArchive> archive(new ZipArchive(std::move(impl)));
    std::unordered_set<std::string> seen;
    uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        z.statInit(&st);
        const char* rawName = z.getName(archive->impl_->zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        // A size counts only when libzip marks it valid; without one neither the total below nor
        // read() would have anything to go by.
        if (!rawName || z.statIndex(archive->impl_->zip, static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_SIZE)) {
            error = "entry " + std::to_string(i) + " cannot be read";
            return nullptr;
        }
        std::string name = rawName;
        if (!safeEntryName(name)) {
            error = "entry \"" + name + "\" would leave the archive's folder";
            return nullptr;
        }
        // Folder entries count here too. A repeated file name would be ambiguous, as read() stops
        // at the first match.
        if (!seen.insert(name).second) {
            error = "entry \"" + name + "\" appears twice";
            return nullptr;
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        // For entries made on Unix the upper 16 bits hold the file mode: 0xA1FF0000 shifts to
        // 0xA1FF, whose type bits 0xA000 mean a symbolic link.
        if (z.fileGetExternalAttributes(archive->impl_->zip, static_cast<zip_uint64_t>(i), 0, &opsys,
                                             &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK) {
            error = "entry \"" + name + "\" is a link";
            return nullptr;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            error = "entry \"" + name + "\" is encrypted";
            return nullptr;
        }
        if (name.back() == '/') continue;  // a folder
        total += st.size;
        // The entry's own size is tested as well because the sum can wrap: with 60 MB counted, a
        // claimed size of 2^64-1 brings the total to one byte less than 60 MB, which would pass
        // alone.
        if (st.size > limits.maxTotalBytes || total > limits.maxTotalBytes) {
            error = "more than " + std::to_string(limits.maxTotalBytes >> 20) + " MB unpacked";
            return nullptr;
        }
        // The two lists grow together. Folders are skipped, so positions differ from libzip's:
        // with "pics/" then "pics/a.png", entries_[0] is the picture and indices_[0] is 1.
        archive->entries_.push_back({name, st.size});
        archive->indices_.push_back(static_cast<uint64_t>(i));
    }
    return archive;
}

bool ZipArchive::contains(std::string_view name) const {
    for (const ZipEntry& e : entries_)
        if (e.name == name) return true;
    return false;
}

// Looks the name up in entries_ and opens the file by its archive index. `out` holds the contents
// only on success and is empty after any failure.
bool ZipArchive::read(std::string_view name, std::string& out, std::string& error) const {
    out.clear();
    for (size_t k = 0; k < entries_.size(); ++k) {
        if (entries_[k].name != name) continue;
        const ZipLibrary& z = impl_->z;
        zip_file_t* file = z.fopenIndex(impl_->zip, indices_[k], 0);
        if (!file) {
            error = "entry \"" + std::string(name) + "\" cannot be opened";
            return false;
        }
        const uint64_t size = entries_[k].size;
        out.resize(static_cast<size_t>(size) + 1);  // one byte more: an entry longer than it says shows
        zip_int64_t got = z.fread(file, out.data(), out.size());
        z.fclose(file);
        if (got < 0) {
            error = "entry \"" + std::string(name) + "\" is damaged";
            out.clear();
            return false;
        }
        // For a stated size of 10 the buffer holds 11: a short entry gives less than 10 and a
        // longer one gives 11, so both are refused.
        if (static_cast<uint64_t>(got) != size) {
            error = "entry \"" + std::string(name) + "\" is not the size the archive gives";
            out.clear();
            return false;
        }
        out.resize(static_cast<size_t>(size));
        return true;
    }
    error = "no entry \"" + std::string(name) + "\"";
    return false;
}

bool writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files,
              std::string& error) {
    const ZipLibrary* lib = zipLibrary();
    if (!lib) {
        error = zipLibraryError();
        return false;
    }
    const ZipLibrary& z = *lib;
    int code = 0;
    // An existing file's contents are ignored, and nothing reaches the disk until close, so a
    // discard before then leaves the old file as it was.
    zip_t* zip = z.open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        error = "cannot create " + path + " (" + zipErrorText(z, code) + ")";
        return false;
    }
    for (const auto& [name, contents] : files) {
        if (!safeEntryName(name)) {
            error = "entry name refused: \"" + name + "\"";
            z.discard(zip);
            return false;
        }
        // libzip reads the buffer at close, so it must stay: `files` outlives the close below.
        zip_source_t* source = z.sourceBuffer(zip, contents.data(), contents.size(), 0);
        // With the overwrite flag a repeated name replaces the earlier entry. A successful add
        // hands the source to the archive; after a failed one it must be freed here.
        if (!source || z.fileAdd(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (source) z.sourceFree(source);
            error = "cannot add " + name + ": " + z.strerror(zip);
            z.discard(zip);
            return false;
        }
    }
    // A failed close leaves the handle open, so its message can still be read, and it must then be
    // discarded.
    if (z.close(zip) != 0) {
        error = "cannot write " + path + ": " + z.strerror(zip);
        z.discard(zip);
        return false;
    }
    return true;
}

}  // namespace vp::os
