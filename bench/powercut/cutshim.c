// Preloaded into tukpress-cli by bench/powercut: numbers every call that changes names or
// flushes data on one mounted file system (renames, links, unlinks, fsyncs, creating or
// truncating opens, folder creation and removal), counted across all threads, and stops the
// whole process just before call CUT_AT so that the power can be cut at that instant.
//
// Environment: CUT_MOUNT  the mount point whose calls count;
//              CUT_LOG    a file outside the mount that gets one line per counted call, and
//                         "CUT n" once the process is about to stop before call n;
//              CUT_AT     the call to stop before (0 or unset: only count).
// The variables are removed from the environment at start, so the ffmpeg and ffprobe the
// program starts run without the shim.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static char mount_point[PATH_MAX];
static size_t mount_length;
static dev_t mount_device;
static int have_mount;
static int log_fd = -1;
static long cut_at;
static long counter;

#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

__attribute__((constructor)) static void shim_start(void)
{
    const char *mount = getenv("CUT_MOUNT");
    const char *log = getenv("CUT_LOG");
    const char *at = getenv("CUT_AT");
    struct stat info;
    if (mount && realpath(mount, mount_point) && stat(mount_point, &info) == 0) {
        mount_length = strlen(mount_point);
        mount_device = info.st_dev;
        have_mount = 1;
    }
    if (log)
        log_fd = REAL(open)(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    cut_at = at ? atol(at) : 0;
    unsetenv("LD_PRELOAD");
    unsetenv("CUT_MOUNT");
    unsetenv("CUT_LOG");
    unsetenv("CUT_AT");
}

static void log_line(const char *text)
{
    if (log_fd >= 0) {
        ssize_t ignored = write(log_fd, text, strlen(text));
        (void)ignored;
    }
}

static int path_counts(int dirfd, const char *path)
{
    if (!have_mount || !path)
        return 0;
    if (path[0] == '/')
        return strncmp(path, mount_point, mount_length) == 0
            && (path[mount_length] == '/' || path[mount_length] == '\0');
    struct stat info;
    return fstatat(dirfd, ".", &info, 0) == 0 && info.st_dev == mount_device;
}

static int fd_counts(int fd)
{
    struct stat info;
    return have_mount && fstat(fd, &info) == 0 && info.st_dev == mount_device;
}

// Numbers one counted call; stops the process before the chosen one and holds every later one.
static void counted(const char *call, const char *path)
{
    const long n = __atomic_add_fetch(&counter, 1, __ATOMIC_SEQ_CST);
    char line[PATH_MAX + 64];
    if (cut_at > 0 && n >= cut_at) {
        if (n == cut_at) {
            snprintf(line, sizeof line, "CUT %ld %s %s\n", n, call, path ? path : "");
            log_line(line);
            kill(getpid(), SIGSTOP);
        }
        for (;;)
            sleep(1000);
    }
    snprintf(line, sizeof line, "%ld %s %s\n", n, call, path ? path : "");
    log_line(line);
}

static void counted_fd(const char *call, int fd)
{
    char link[64];
    char path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    path[length > 0 ? length : 0] = '\0';
    counted(call, path);
}

static int creating(int flags)
{
    return (flags & (O_CREAT | O_TRUNC)) || (flags & O_TMPFILE) == O_TMPFILE;
}

static mode_t mode_of(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

#define OPEN_LIKE(name) \
    int name(const char *path, int flags, ...) \
    { \
        va_list args; \
        va_start(args, flags); \
        const mode_t mode = mode_of(flags, args); \
        va_end(args); \
        if (creating(flags) && path_counts(AT_FDCWD, path)) \
            counted(#name, path); \
        return REAL(name)(path, flags, mode); \
    }
OPEN_LIKE(open)
OPEN_LIKE(open64)

#define OPENAT_LIKE(name) \
    int name(int dirfd, const char *path, int flags, ...) \
    { \
        va_list args; \
        va_start(args, flags); \
        const mode_t mode = mode_of(flags, args); \
        va_end(args); \
        if (creating(flags) && path_counts(dirfd, path)) \
            counted(#name, path); \
        return REAL(name)(dirfd, path, flags, mode); \
    }
OPENAT_LIKE(openat)
OPENAT_LIKE(openat64)

int creat(const char *path, mode_t mode)
{
    if (path_counts(AT_FDCWD, path))
        counted("creat", path);
    return REAL(creat)(path, mode);
}

int creat64(const char *path, mode_t mode)
{
    if (path_counts(AT_FDCWD, path))
        counted("creat64", path);
    return REAL(creat64)(path, mode);
}

int rename(const char *from, const char *to)
{
    if (path_counts(AT_FDCWD, from) || path_counts(AT_FDCWD, to))
        counted("rename", from);
    return REAL(rename)(from, to);
}

int renameat(int fromfd, const char *from, int tofd, const char *to)
{
    if (path_counts(fromfd, from) || path_counts(tofd, to))
        counted("renameat", from);
    return REAL(renameat)(fromfd, from, tofd, to);
}

int renameat2(int fromfd, const char *from, int tofd, const char *to, unsigned int flags)
{
    if (path_counts(fromfd, from) || path_counts(tofd, to))
        counted("renameat2", from);
    return REAL(renameat2)(fromfd, from, tofd, to, flags);
}

int link(const char *from, const char *to)
{
    if (path_counts(AT_FDCWD, from) || path_counts(AT_FDCWD, to))
        counted("link", to);
    return REAL(link)(from, to);
}

int linkat(int fromfd, const char *from, int tofd, const char *to, int flags)
{
    if (path_counts(fromfd, from) || path_counts(tofd, to))
        counted("linkat", to);
    return REAL(linkat)(fromfd, from, tofd, to, flags);
}

int unlink(const char *path)
{
    if (path_counts(AT_FDCWD, path))
        counted("unlink", path);
    return REAL(unlink)(path);
}

int unlinkat(int dirfd, const char *path, int flags)
{
    if (path_counts(dirfd, path))
        counted("unlinkat", path);
    return REAL(unlinkat)(dirfd, path, flags);
}

int mkdir(const char *path, mode_t mode)
{
    if (path_counts(AT_FDCWD, path))
        counted("mkdir", path);
    return REAL(mkdir)(path, mode);
}

int mkdirat(int dirfd, const char *path, mode_t mode)
{
    if (path_counts(dirfd, path))
        counted("mkdirat", path);
    return REAL(mkdirat)(dirfd, path, mode);
}

int rmdir(const char *path)
{
    if (path_counts(AT_FDCWD, path))
        counted("rmdir", path);
    return REAL(rmdir)(path);
}

int fsync(int fd)
{
    if (fd_counts(fd))
        counted_fd("fsync", fd);
    return REAL(fsync)(fd);
}

int fdatasync(int fd)
{
    if (fd_counts(fd))
        counted_fd("fdatasync", fd);
    return REAL(fdatasync)(fd);
}

int ftruncate(int fd, off_t length)
{
    if (fd_counts(fd))
        counted_fd("ftruncate", fd);
    return REAL(ftruncate)(fd, length);
}

int ftruncate64(int fd, off64_t length)
{
    if (fd_counts(fd))
        counted_fd("ftruncate64", fd);
    return REAL(ftruncate64)(fd, length);
}
