#pragma once

// The process's memory, for the benchmarks that report what a view holds.
#include <QFile>
#include <QList>

#include <malloc.h>

namespace ProcessMemory {

// Resident memory in MB, from the kernel's own count.
inline double residentMb()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024 * 1024) : 0;
}

// The bytes the allocator has handed out and not had back, in every arena,
// in MB: what the process holds, without the pages freed memory leaves behind.
inline double heapInUseMb()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024 * 1024);
}

} // namespace ProcessMemory
