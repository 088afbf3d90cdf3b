#pragma once
// File permissions do not bind root, and tests here may run as root: what a
// read-only file or folder does to the game is tried in a forked child that
// drops to the unprivileged "nobody" (or, when the tests already run as
// another user, as that user).
#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

namespace testsupport {

struct NonRootUser {
    uid_t uid;
    gid_t gid;
};

// The user a child will become: "nobody" when we are root, else ourselves.
inline std::optional<NonRootUser> NonRoot() {
    if (geteuid() != 0) return NonRootUser{geteuid(), getegid()};
    if (const passwd* pw = getpwnam("nobody")) return NonRootUser{pw->pw_uid, pw->pw_gid};
    return std::nullopt;
}

// Gives path (and nothing above it) to the child's user.
inline void GiveTo(const std::filesystem::path& path, const NonRootUser& user) {
    if (::chown(path.c_str(), user.uid, user.gid) != 0) { /* the test sees what the child could not do */ }
}

// Lets the child's user reach what lies below dir (and dir itself).
inline void LetThrough(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::permissions(dir, std::filesystem::perms::others_exec | std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add, ec);
}

// Runs fn in a child as user; the child's exit status (fn's result), or -1
// when it died, or 125 when it could not become the user.
inline int RunAs(const NonRootUser& user, const std::function<int()>& fn) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (geteuid() == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0) _exit(125);
        }
        if (geteuid() == 0) _exit(125);  // still root: the test would prove nothing
        _exit(fn());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
