#pragma once

// Signals that would end the whole program for one failed write. Ignored, the
// write fails with an error instead (EPIPE to a git child that has exited,
// EFBIG past the file-size limit), and the caller's failure path runs: the old
// file kept and the user told. Child processes get the defaults back.
namespace ProcessSignals {

// Ignores SIGPIPE and SIGXFSZ for the whole process; called first by every main.
void ignoreWriteFailureSignals();

} // namespace ProcessSignals
