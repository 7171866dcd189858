// Folders made unwritable for a test. Root writes through any permission, so while an
// ObeyFilePermissions lives the calling thread gives up that override and obeys the permission
// bits as a player's account would; it takes it back when it goes.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>

namespace vp::testing {

class ObeyFilePermissions {
public:
    ObeyFilePermissions() {
        if (::geteuid() != 0) return;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
        ok_ = lowered_;
    }
    ~ObeyFilePermissions() {
        if (lowered_) ::syscall(SYS_capset, &header_, saved_);
    }
    ObeyFilePermissions(const ObeyFilePermissions&) = delete;
    ObeyFilePermissions& operator=(const ObeyFilePermissions&) = delete;

    // False when this process could not give up the override (the test should be skipped).
    bool ok() const { return ok_; }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
    bool ok_ = ::geteuid() != 0;
};

// Makes `dir` writable or not (read and list stay allowed).
inline void setWritable(const std::filesystem::path& dir, bool writable) {
    namespace fs = std::filesystem;
    fs::permissions(dir, writable ? fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec
                                  : fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
}

}  // namespace vp::testing
