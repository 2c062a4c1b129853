#pragma once

// The allocator's treatment of large blocks. By default glibc hands every
// block above 32 MB straight back to the system when it is freed, so the next
// one of that size starts on fresh pages: the editor restyles a huge note on
// every keystroke, and each restyle's span lists (tens of megabytes for a few
// megabytes of dense Markdown) would cost tens of thousands of page faults,
// many times the tokenizing itself on a loaded machine.
//
// The bound is a trade-off between what a process holds after one huge note
// and what the next restyle of it pays. Free memory at the heap's top is kept
// up to the bound and given back whole beyond it; a call whose memory lies
// beyond it starts on fresh pages, each a page fault (measured at about 15 us
// per 4 KB page on a loaded virtual machine, several times the cost of
// tokenizing the text whose spans fill that page). One call needs up to
// about 60 bytes per code unit of its text at the densest (a table row per
// line: a span of 104 bytes per 2 code units, with its child lists), a few
// bytes per code unit for prose. 1 GB covers a call over any note of up to
// 16 million code units however dense, and prose notes far beyond; a process
// that never opens such a note never grows its heap that far, so keeps
// nothing it did not use. (The editor holds a note's last spans while the
// next restyle builds its own: of a note whose spans take more than half the
// bound, a part may be faulted in afresh at each restyle.)
namespace LargeBlockReuse {

// The largest block, and the most free space at the heap's top, kept for
// reuse once freed.
constexpr int keptBytes = 1 << 30;

// Keeps blocks of up to keptBytes in the process's heap once freed, for the
// next allocation to reuse; free space above that is still given back. Call
// once at start-up, before any thread allocates. Returns whether the
// allocator took the settings (false where it has no such settings).
bool keepFreedLargeBlocks();

} // namespace LargeBlockReuse
