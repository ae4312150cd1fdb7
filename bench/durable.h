// The bare durable write the benchmarks set beside the program's own: the bytes into a temporary file beside the
// target, fdatasync, then a rename over the target. Plain POSIX, nothing of the program.
#pragma once

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace benchkit {

inline bool durablewrite(const std::string &target, const char *bytes, size_t size)
{
    const std::string temp = target + ".bare-tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += size_t(n);
    }
    const bool synced = ::fdatasync(fd) == 0;
    return ::close(fd) == 0 && synced && std::rename(temp.c_str(), target.c_str()) == 0;
}

} // namespace benchkit
