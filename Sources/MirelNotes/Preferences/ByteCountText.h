#pragma once

#include <QString>

// Sizes of files on disk as the preferences show them, in decimal units
// (1 KB = 1000 bytes, 1 MB = 1000 KB, and so on up to PB).
//
// fileSize(): below 1000 bytes "Zero KB", "1 byte", "2 bytes"…; above, the
// largest unit the size reaches, KB with no decimals, MB with one, GB and
// larger with two, rounded half away from zero, trailing zeros dropped ("1 MB",
// "1.5 MB", "1.25 GB"); a rounding that reaches 1000 of a unit moves up one unit
// (999,999 bytes are "1 MB"). Negative sizes read as zero.
//
// kilobytesOrMegabytes(): only KB and MB; "—" below 1 byte; from 1 byte on at
// least "1 KB", so no stored byte reads as empty; from 1 MB on in MB with one
// decimal, grouped by thousands ("1,234.5 MB").
namespace ByteCountText {

QString fileSize(qint64 bytes);
QString kilobytesOrMegabytes(qint64 bytes);

} // namespace ByteCountText
