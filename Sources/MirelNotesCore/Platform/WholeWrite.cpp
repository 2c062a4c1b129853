#include "WholeWrite.h"

#include <cerrno>
#include <unistd.h>

namespace WholeWrite {

qsizetype write(int fd, QByteArrayView bytes, std::optional<off_t> offset)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const char* from = bytes.data() + done;
        const size_t size = size_t(bytes.size() - done);
        const ssize_t written = offset ? ::pwrite(fd, from, size, *offset + off_t(done)) : ::write(fd, from, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        done += written;
    }
    return done;
}

} // namespace WholeWrite
