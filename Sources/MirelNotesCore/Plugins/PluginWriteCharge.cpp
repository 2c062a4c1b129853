/*
 * Builds each kind of write's charge from byte counts rounded up to whole blocks.
 */
#include "PluginWriteCharge.h"

#include <algorithm>

qint64 PluginWriteCharge::blocksOf(qint64 size)
{
    // The max makes an empty file cost one block; 4096 bytes give one block, 4097 give two.
    const qint64 blocks = (std::max<qint64>(size, 1) + blockBytes - 1) / blockBytes;
    return blocks * blockBytes;
}

PluginWriteCharge PluginWriteCharge::create(qint64 callBytes, int newFolders)
{
    return {blocksOf(callBytes) + newFolders * blockBytes, 1, newFolders};
}

PluginWriteCharge PluginWriteCharge::rewrite(qint64 callBytes, qint64 fileBytes)
{
    return {blocksOf(fileBytes + callBytes), 0, 0};
}

PluginWriteCharge PluginWriteCharge::remove(qint64 callBytes)
{
    return {blocksOf(callBytes), 0, 0};
}

PluginWriteCharge PluginWriteCharge::beyond(const PluginWriteCharge& charged, qint64 written)
{
    // Floored at zero, so a file that came out smaller than charged gives nothing back.
    return {std::max<qint64>(blocksOf(written) - charged.bytes, 0), 0, 0};
}
