// Cuts the power of a mounted file system as a crash would: FS_IOC_SHUTDOWN with
// FS_GOING_DOWN_NOLOGFLUSH, so nothing not yet on the disk (log included) reaches it. ext4 and
// xfs both answer this call; the file system refuses every later access until it is unmounted.
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#ifndef FS_IOC_SHUTDOWN
#define FS_IOC_SHUTDOWN _IOR('X', 125, uint32_t)
#endif
#ifndef FS_GOING_DOWN_NOLOGFLUSH
#define FS_GOING_DOWN_NOLOGFLUSH 0x2
#endif

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: fsdown MOUNTPOINT\n");
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        fprintf(stderr, "fsdown: %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    uint32_t flags = FS_GOING_DOWN_NOLOGFLUSH;
    if (ioctl(fd, FS_IOC_SHUTDOWN, &flags) != 0) {
        fprintf(stderr, "fsdown: %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    close(fd);
    return 0;
}
