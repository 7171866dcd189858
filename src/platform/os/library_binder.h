// LibraryBinder: a shared library opened by its file name at first use, and the functions bound
// from it by name. The first thing missing is kept as the error; the library stays loaded for
// the rest of the run (what was bound from it stays callable).
#pragma once

#include <dlfcn.h>

#include <string>

namespace vp::os {

class LibraryBinder {
public:
    // Opens `file`; `what` names the library in errors ("libzip").
    LibraryBinder(const char* file, const char* what) : handle_(dlopen(file, RTLD_NOW | RTLD_LOCAL)), what_(what) {
        if (!handle_) {
            const char* why = dlerror();
            error_ = "cannot load " + what_ + ": " + (why ? why : "not found");
        }
    }
    // Whether the library opened.
    bool opened() const { return handle_ != nullptr; }
    // Binds the function `name` into `out`; false, with the error kept, when it is missing.
    template <typename Fn>
    bool bind(const char* name, Fn& out) {
        out = handle_ ? reinterpret_cast<Fn>(dlsym(handle_, name)) : nullptr;
        if (!out && error_.empty()) error_ = what_ + " has no " + name;
        return out != nullptr;
    }
    // The first failure ("" while there is none).
    const std::string& error() const { return error_; }

private:
    void* handle_;
    std::string what_;
    std::string error_;
};

}  // namespace vp::os
