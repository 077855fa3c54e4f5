#pragma once

// Runs a save in a forked child, as another user if asked, and watches the
// system calls it makes from outside with ptrace: the real calls of the real
// save, whichever layer makes them. The watcher can kill the child just
// before any one of them or act while it waits at one.

#include "DescriptionFile.h"
#include "EditControl.h"
#include "Exceptions.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <grp.h>
#include <iterator>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tracedsave {

struct User {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};

struct Options {
    std::optional<User> user;  // else the test's own
    // The child is killed just before the save's call with this number,
    // counting from 1; 0 lets it finish.
    std::size_t killBefore = 0;
    // Called while the child waits at the entry of each of the save's calls,
    // with its number and the call's number on this system.
    std::function<void(std::size_t index, long call)> atCall;
    // Every syncfs of the child fails with this error (seccomp); 0: none.
    int failSyncfs = 0;
    bool trace = true;
    int saves = 1;  // the text is saved this often in a row
};

struct Result {
    std::vector<long> calls;  // of the save, in order
    bool killed = false;
    bool exited = false;
    // "ok", or the failure's kind and message, of the last save.
    std::string outcome;
    int succeeded = 0;  // saves that reported success
};

// The system call's name where known, for messages.
inline std::string callName(long call)
{
    static const struct {
        long number;
        const char* name;
    } names[] = {
        {SYS_read, "read"},
        {SYS_write, "write"},
        {SYS_writev, "writev"},
        {SYS_pwrite64, "pwrite64"},
        {SYS_pread64, "pread64"},
        {SYS_openat, "openat"},
        {SYS_close, "close"},
        {SYS_fstat, "fstat"},
        {SYS_newfstatat, "newfstatat"},
        {SYS_statx, "statx"},
        {SYS_lseek, "lseek"},
        {SYS_fsync, "fsync"},
        {SYS_fdatasync, "fdatasync"},
        {SYS_syncfs, "syncfs"},
        {SYS_fallocate, "fallocate"},
        {SYS_ftruncate, "ftruncate"},
        {SYS_fchown, "fchown"},
        {SYS_fchmod, "fchmod"},
        {SYS_flistxattr, "flistxattr"},
        {SYS_fgetxattr, "fgetxattr"},
        {SYS_fsetxattr, "fsetxattr"},
        {SYS_fremovexattr, "fremovexattr"},
        {SYS_linkat, "linkat"},
        {SYS_renameat, "renameat"},
        {SYS_renameat2, "renameat2"},
        {SYS_unlinkat, "unlinkat"},
        {SYS_readlinkat, "readlinkat"},
        {SYS_faccessat, "faccessat"},
        {SYS_faccessat2, "faccessat2"},
        {SYS_fcntl, "fcntl"},
        {SYS_mmap, "mmap"},
        {SYS_munmap, "munmap"},
        {SYS_brk, "brk"},
        {SYS_madvise, "madvise"},
        {SYS_geteuid, "geteuid"},
        {SYS_getrandom, "getrandom"},
        {SYS_mprotect, "mprotect"},
        {SYS_pipe2, "pipe2"},
#ifdef SYS_open
        {SYS_open, "open"},
        {SYS_rename, "rename"},
        {SYS_link, "link"},
        {SYS_unlink, "unlink"},
        {SYS_stat, "stat"},
        {SYS_lstat, "lstat"},
        {SYS_readlink, "readlink"},
        {SYS_access, "access"},
#endif
    };
    for (const auto& entry : names)
        if (entry.number == call)
            return entry.name;
    return "call " + std::to_string(call);
}

inline bool isRename(long call)
{
#ifdef SYS_rename
    if (call == SYS_rename)
        return true;
#endif
    return call == SYS_renameat || call == SYS_renameat2;
}

inline bool isLink(long call)
{
#ifdef SYS_link
    if (call == SYS_link)
        return true;
#endif
    return call == SYS_linkat;
}

inline bool isWrite(long call)
{
    return call == SYS_write || call == SYS_writev || call == SYS_pwrite64 || call == SYS_pwritev
           || call == SYS_pwritev2;
}

namespace detail {

// A call no save makes: an lseek of descriptor -1 with this offset marks the
// start and the end of what is watched.
constexpr long markerOffset = 0x4b6c6164;

inline void mark()
{
    ::syscall(SYS_lseek, -1, markerOffset, SEEK_SET);
}

inline bool becomeUser(const User& user)
{
    return ::setgroups(user.groups.size(), user.groups.data()) == 0 && ::setresgid(user.gid, user.gid, user.gid) == 0
           && ::setresuid(user.uid, user.uid, user.uid) == 0
           // As after an exec under the new user, /proc/self is the child's own.
           && ::prctl(PR_SET_DUMPABLE, 1) == 0;
}

inline bool failSyncfs(int error)
{
#if defined(__x86_64__)
    constexpr unsigned arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned arch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_syncfs, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
           && ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

[[noreturn]] inline void runChild(const std::string& text, const std::filesystem::path& path, const Options& options,
                                  int report)
{
    std::string outcome;
    int succeeded = 0;
    EditControl control;
    if (options.trace && (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0 || ::raise(SIGSTOP) != 0))
        outcome = "cannot be traced";
    else if (options.user && !becomeUser(*options.user))
        outcome = "cannot become the user";
    else if (options.failSyncfs != 0 && !failSyncfs(options.failSyncfs))
        outcome = "cannot fail syncfs";
    else if (!control.setText(text))
        outcome = "text too long";
    else {
        for (int save = 0; save < options.saves; ++save) {
            mark();
            try {
                saveToFile(control, path);
                outcome = "ok";
                ++succeeded;
            } catch (const EFCreateError& failure) {
                outcome = "EFCreateError: " + failure.message();
            } catch (const EWriteError& failure) {
                outcome = "EWriteError: " + failure.message();
            } catch (const std::exception& failure) {
                outcome = std::string("other: ") + failure.what();
            }
            mark();
        }
    }
    outcome = std::to_string(succeeded) + "\n" + outcome;
    const bool reported = ::write(report, outcome.data(), outcome.size()) == static_cast<ssize_t>(outcome.size());
    ::_exit(reported ? 0 : 1);
}

}  // namespace detail

// Saves text to path in a child as options say.
inline Result save(const std::string& text, const std::filesystem::path& path, const Options& options = {})
{
    Result result;
    int channel[2];
    if (::pipe(channel) != 0) {
        result.outcome = "pipe failed";
        return result;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        detail::runChild(text, path, options, channel[1]);
    }
    ::close(channel[1]);
    int status = 0;
    if (options.trace) {
        ::waitpid(child, &status, 0);  // its SIGSTOP
        ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
        bool watching = false;
        int signal = 0;
        for (;;) {
            ::ptrace(PTRACE_SYSCALL, child, nullptr, signal);
            signal = 0;
            if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status))
                break;
            if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
                signal = WSTOPSIG(status);
                continue;
            }
            __ptrace_syscall_info info{};
            if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0
                || info.op != PTRACE_SYSCALL_INFO_ENTRY)
                continue;
            const auto call = static_cast<long>(info.entry.nr);
            if (call == SYS_lseek && static_cast<int>(info.entry.args[0]) == -1
                && static_cast<long>(info.entry.args[1]) == detail::markerOffset) {
                watching = !watching;
                continue;
            }
            if (!watching)
                continue;
            result.calls.push_back(call);
            if (result.calls.size() == options.killBefore) {
                // Killed in the stop at the call's entry, the call is never made.
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                result.killed = true;
                break;
            }
            if (options.atCall)
                options.atCall(result.calls.size(), call);
        }
    } else {
        ::waitpid(child, &status, 0);
    }
    char buffer[512];
    for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        result.outcome.append(buffer, static_cast<std::size_t>(count));
    ::close(channel[0]);
    if (const auto line = result.outcome.find('\n'); line != std::string::npos) {
        result.succeeded = std::stoi(result.outcome.substr(0, line));
        result.outcome.erase(0, line + 1);
    }
    result.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!result.killed && !result.exited)
        result.outcome = "child ended abnormally: " + result.outcome;
    return result;
}

// Whether this process may trace its children (a container may forbid it).
inline bool canTrace()
{
    const Result result = save("", "/nonexistent-folder-of-kladdo/x");
    return result.exited && result.outcome != "cannot be traced" && !result.calls.empty();
}

}  // namespace tracedsave
