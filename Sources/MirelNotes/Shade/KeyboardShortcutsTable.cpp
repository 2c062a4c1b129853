#include "KeyboardShortcutsTable.h"

#include "MirelNotes/Platform/KeyNames.h"

namespace KeyboardShortcutsTable {

namespace {

Entry entry(const char16_t* keys, const char* label)
{
    return {QString::fromUtf16(keys), QString::fromUtf8(label)};
}

QList<Section> build()
{
    return {
        {QStringLiteral("General"),
         {entry(u"⌘N", "New Note"), entry(u"⌘W", "Close Tab"), entry(u"⌘,", "Preferences"),
          entry(u"⌘Q", "Quit")}},
        {QStringLiteral("View"),
         {entry(u"⌘⌥S", "Toggle Sidebar"), entry(u"⌃E", "Raw / WYSIWYG Mode"), entry(u"⇧⌘P", "Pin on Top"),
          entry(u"⇧⌘M", "Minimize"), entry(u"⌘=", "Zoom In"), entry(u"⌘\u2212", "Zoom Out"),
          entry(u"⌘0", "Actual Size"), entry(u"⌘⌥T", "Theme Picker")}},
        {QStringLiteral("Editing"),
         {entry(u"⌘F", "Find & Replace"), entry(u"⌘G", "Find Next"), entry(u"⇧⌘G", "Find Previous"),
          entry(u"⌘B", "Bold"), entry(u"⌘T", "Toggle Checkbox"), entry(u"⇧⌘K", "Code Block"),
          entry(u"⌘⌥1\u20135", "Heading Level"), entry(u"⌥↑/↓", "Move Line Up/Down"),
          entry(u"⌘.", "Slash Commands")}},
        {QStringLiteral("Navigation"),
         {entry(u"⌃Tab", "Next Tab"), entry(u"⇧⌃Tab", "Previous Tab"), entry(u"⌥Tab", "Next Tab Group"),
          entry(u"⇧⌥Tab", "Previous Tab Group"), entry(u"Tab", "Next Table Cell"),
          entry(u"⇧Tab", "Previous Table Cell"), entry(u"⇧↩", "New Table Row"), entry(u"Esc", "Close Shade")}},
    };
}

} // namespace

const QList<Section>& sections()
{
    static const QList<Section> table = build();
    return table;
}

QList<Section> shownSections(bool escClosesShade)
{
    QList<Section> shown = sections();
    if (!escClosesShade) {
        for (Section& section : shown)
            section.items.removeIf([](const Entry& entry) { return entry.keys == QStringLiteral("Esc"); });
    }
    return shown;
}

qsizetype firstColumnCount(qsizetype sectionCount)
{
    return (sectionCount + 1) / 2;
}

QString displayKeys(const Entry& entry)
{
    return shortcutDisplayText(entry.keys);
}

} // namespace KeyboardShortcutsTable
