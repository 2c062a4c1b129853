#pragma once

#include <QtGlobal>

// What one write of a plug-in page costs, as the disk pays it: a file takes
// whole blocks, so a one-byte note costs a block like a four-kilobyte one (a
// budget of the bytes alone let a page make tens of thousands of tiny notes
// a minute), and a new note also counts as one note made. A folder a create
// makes is charged like a note: a block of the disk, and one more entry the
// vault's tree, its watchers and its index keep.
struct PluginWriteCharge {
    // The block of the file systems notes live on (ext4, btrfs, xfs).
    static constexpr qint64 blockBytes = 4096;

    qint64 bytes = 0;
    int notesCreated = 0;
    int foldersCreated = 0;

    // What a file of `size` bytes takes on disk: whole blocks, at least one.
    static qint64 blocksOf(qint64 size);

    // A new note: its file holds the call's text at most, and its folder
    // needs `newFolders` folders made first. A create that fails is charged
    // the same, so that failing calls cost as much as made ones.
    static PluginWriteCharge create(qint64 callBytes, int newFolders = 0);
    // An update rewrites its note whole: the file as it is, with the call's
    // text at most added to it.
    static PluginWriteCharge rewrite(qint64 callBytes, qint64 fileBytes);
    // A move to the trash writes the trash's record of the note.
    static PluginWriteCharge remove(qint64 callBytes);
    // What a rewrite wrote beyond what was charged before it: `written`
    // bytes of file (an outside change may have grown the note meanwhile).
    static PluginWriteCharge beyond(const PluginWriteCharge& charged, qint64 written);
};
