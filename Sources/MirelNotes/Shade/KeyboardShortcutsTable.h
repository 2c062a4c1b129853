#pragma once

#include <QList>
#include <QString>

// The reference sheet of the shade's keys: fixed text, not the user's
// bindings. Key texts are written with the Mac's modifier glyphs and shown in
// the Linux form through `displayKeys`.
namespace KeyboardShortcutsTable {

struct Entry {
    QString keys;
    QString label;
};

struct Section {
    QString title; // as stored; shown in upper case
    QList<Entry> items;
};

// The four sections in their order.
const QList<Section>& sections();
// The sections as the sheet shows them: without "Esc  Close Shade" unless
// Escape in the editor closes the shade.
QList<Section> shownSections(bool escClosesShade);

// How many of `sectionCount` sections the first of the two columns holds.
qsizetype firstColumnCount(qsizetype sectionCount);

// "⇧⌘P" as the sheet shows it: "Ctrl+Shift+P".
QString displayKeys(const Entry& entry);

} // namespace KeyboardShortcutsTable
