/*
 * Turns file bytes into text, text into a JSON document, and hands a document to a SceneBuilder
 * that makes objects or fills a record. The steps are separate calls: a caller passes the text
 * from readTextFile to parseSceneJson, and the resulting document to one of the three building
 * functions. Parsing goes through a SAX handler that stops at the depth limit and remembers the
 * stop position, from which a line and column are worked out only on failure. The read listener is
 * the one piece of state kept between calls.
 */
#include "platform/scene/scene_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <nlohmann/json.hpp>

#include "platform/scene/scene_builder.h"

namespace vp {

using nlohmann::json;

namespace {
std::function<void(std::string_view)>& fileReadListener() {
    static std::function<void(std::string_view)> listener;
    return listener;
}

// Times become whole nanoseconds: 2 s and 5 ns give 2000000005. The seconds are cast before
// multiplying so the product is computed in 64 bits.
FileStamp stampOf(const struct stat& st) {
    FileStamp s;
    s.device = static_cast<uint64_t>(st.st_dev);
    s.inode = static_cast<uint64_t>(st.st_ino);
    s.size = static_cast<uint64_t>(st.st_size);
    s.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}
}  // namespace

void setFileReadListener(std::function<void(std::string_view path)> listener) {
    fileReadListener() = std::move(listener);
}

bool fileStamp(const std::string& path, FileStamp& out) {
    struct stat st;
    // stat follows symbolic links, so a link to a regular file yields its target's stamp;
    // directories and pipes give false.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out = stampOf(st);
    return true;
}

bool readTextFile(const std::string& path, std::string& out, FileStamp* stamp) {
    // Called before the open, so the listener also hears of paths that then fail to open.
    if (fileReadListener()) fileReadListener()(path);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // Asking the descriptor rather than the path ties size and stamp to the file actually opened,
    // even if the path is replaced meanwhile. Opening a directory read-only succeeds, hence the
    // explicit refusal.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // The size is known for a regular file, so one read takes it whole; a file that tells no size
    // (a pipe, a /proc entry) is read until its end.
    const bool sized = S_ISREG(st.st_mode) && st.st_size > 0;
    out.resize(sized ? static_cast<size_t>(st.st_size) : 4096);
    size_t got = 0;
    bool ok = true;
    while (true) {
        // A full buffer must be handled before reading, since a zero-length read returns 0 and
        // would pass for the end of the file. Unsized input grows from 4096 to 8192 and so on;
        // sized input stops at the size fstat gave, even if the file has grown.
        if (got == out.size()) {
            if (sized) break;
            out.resize(out.size() * 2);
        }
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // Trims the unused tail, including when the file shrank after fstat. After a read error the
    // bytes so far stay in `out`, though the result is false.
    out.resize(got);
    // The stamp predates the first read, so it describes the file as it was before any change made
    // during reading.
    if (ok && stamp) *stamp = stampOf(st);
    return ok;
}

namespace {

// Builds the document as nlohmann's own parser does, refusing nesting beyond kMaxJsonDepth and
// keeping where and why the parse stopped.
class LimitedDomParser : public nlohmann::detail::json_sax_dom_parser<json> {
public:
    using Base = nlohmann::detail::json_sax_dom_parser<json>;
    // The false turns off exceptions in the base, so a syntax error is reported by a false return.
    explicit LimitedDomParser(json& out) : Base(out, false) {}

    // These hide the base's methods, which works because sax_parse is a template on the handler's
    // type. Level 512 is accepted; level 513 returns false before the base sees it, which ends the
    // parse.
    bool start_object(std::size_t n) { return ++depth_ <= kMaxJsonDepth ? Base::start_object(n) : tooDeep(); }
    bool end_object() { return --depth_, Base::end_object(); }
    bool start_array(std::size_t n) { return ++depth_ <= kMaxJsonDepth ? Base::start_array(n) : tooDeep(); }
    bool end_array() { return --depth_, Base::end_array(); }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        failed_ = true;
        position_ = position;
        token_ = token.size();
        std::string what = ex.what();
        size_t cut = what.find("] ");  // drop nlohmann's "[json.exception.parse_error.101] "
        message_ = cut == std::string::npos ? what : what.substr(cut + 2);
        outOfRange_ = std::is_same_v<Exception, json::out_of_range>;
        return Base::parse_error(position, token, ex);
    }

    bool tooDeep_ = false;
    bool failed_ = false;
    bool outOfRange_ = false;
    size_t position_ = 0;
    size_t token_ = 0;
    std::string message_;

private:
    // Stopping this way does not go through parse_error, so failed_ stays false and the caller has
    // to test tooDeep_ itself.
    bool tooDeep() {
        tooDeep_ = true;
        return false;
    }
    int depth_ = 0;
};

// The offset of the bracket that opens level kMaxJsonDepth + 1 (the text is valid JSON up to it).
size_t tooDeepOffset(const std::string& text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string and
            // brackets inside strings are not counted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

std::string lineAndColumn(const std::string& text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

bool parseSceneJson(const std::string& text, const std::string& file, json& out, SceneError& error) {
    LimitedDomParser parser(out);
    bool parsed = false;
    try {
        parsed = json::sax_parse(text, &parser);
    } catch (const json::exception& e) {  // nothing should reach here; refuse the file if it does
        error = {file, "line 1, column 1", std::string("unreadable JSON (") + e.what() + ")"};
        out = json();
        return false;
    }
    if (parsed && !parser.failed_ && !parser.tooDeep_) return true;
    // Drops the partly built tree, so a refused file leaves a null document.
    out = json();
    if (parser.tooDeep_) {
        error = {file, lineAndColumn(text, tooDeepOffset(text)),
                 "lists and objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
    } else if (parser.outOfRange_) {
        // Reported just past the number: point at its first character.
        size_t start = parser.position_ >= parser.token_ ? parser.position_ - parser.token_ : 0;
        // In {"a":1e999} the position is 10 and the token 5 long, giving offset 5 and column 6.
        error = {file, lineAndColumn(text, start), "number out of range (" + parser.message_ + ")"};
    } else {
        // The position counts characters already read, so the last one read sits one before it;
        // zero is kept apart because the subtraction would wrap.
        size_t offset = parser.position_ == 0 ? 0 : parser.position_ - 1;
        error = {file, lineAndColumn(text, offset), "malformed JSON (" + parser.message_ + ")"};
    }
    return false;
}

bool buildScene(const json& doc, const std::string& file, std::vector<SceneObject*>& roots, SceneError& error) {
    // The builder lives for this call only and keeps references to `file` and `error`, so both
    // must outlive it. Its destructor frees whatever a failed build leaves.
    SceneBuilder b(file, error);
    return b.buildScene(doc, roots);
}

bool readRecord(const TypeInfo& type, void* record, const json& fields, const std::string& file, SceneError& error) {
    SceneBuilder b(file, error);
    return b.readRecord(type, record, fields);
}

SceneObject* buildObjectTree(const json& object, const std::string& file, SceneError& error,
                             std::string_view templateName) {
    SceneBuilder b(file, error);
    return b.buildTree(object, templateName);
}

}  // namespace vp
