#pragma once

#include <QByteArrayView>

#include <optional>
#include <sys/types.h>

// Writing all of a buffer through a descriptor, going on after a write the
// system cut short or a signal interrupted.
namespace WholeWrite {

// Writes `bytes` at `offset` (pwrite: the descriptor's position is left as
// it is), or at the descriptor's position when none is given. Returns how
// many bytes were written: all of them, or fewer with errno telling why.
qsizetype write(int fd, QByteArrayView bytes, std::optional<off_t> offset = std::nullopt);

} // namespace WholeWrite
