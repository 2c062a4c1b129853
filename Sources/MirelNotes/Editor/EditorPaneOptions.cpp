#include "EditorPaneOptions.h"

#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

namespace EditorPaneOptions {

bool isReadOnly(const ReadOnlyReasons& reasons)
{
    return reasons.appReadOnly || reasons.conflictPending || reasons.fileUnreadable;
}

namespace {

void applyEditingSettings(const AppPreferences& prefs, EditorOptions& options)
{
    options.checkboxStyle = prefs.checkboxStyle();
    options.checkboxColorMode = prefs.checkboxColorMode();
    options.autoContinueLists = prefs.autoContinueLists();
    options.autoContinueCheckboxLists = prefs.autoContinueCheckboxLists();
    options.autoContinueCheckboxes = prefs.autoContinueCheckboxes();
    options.autoContinueBlockquotes = prefs.autoContinueBlockquotes();
    options.parentCheckboxTracking = prefs.parentCheckboxTracking();
    options.tableAutoFormat = prefs.tableAutoFormat();
    options.imageResizeStep = int(prefs.imageResizeStep());
    options.attachmentFolder = prefs.attachmentFolder();
    options.multiImageDropMode = prefs.multiImageDropMode();
    options.animateGifs = prefs.animateGifs();
}

void applyDisplaySettings(const AppPreferences& prefs, EditorOptions& options)
{
    options.editorMargin = int(prefs.editorMargin());
    options.lineNumbersInRaw = prefs.lineNumbersInRaw();
    options.lineNumbersInEdit = prefs.lineNumbersInEdit();
    options.lineNumbersInReadOnly = prefs.lineNumbersInReadOnly();
    options.showWhitespaceInRaw = prefs.showWhitespaceInRaw();
    options.showWhitespaceInEdit = prefs.showWhitespaceInEdit();
    options.showWhitespaceInReadOnly = prefs.showWhitespaceInReadOnly();
}

} // namespace

EditorOptions make(const AppPreferences& prefs, const ReadOnlyReasons& reasons, qint64 activeGroup)
{
    EditorOptions options;
    options.readOnly = isReadOnly(reasons);
    options.forceRawMode = false;
    options.isSticky = false;
    options.isShadeEditor = true;
    options.accentGroup = std::nullopt;
    options.headingScaleFactor = 1.0;
    options.editorVerticalInset = verticalInset;
    options.gutterAccentColor = groupColor(workspaceColorIndex(prefs, activeGroup));
    applyEditingSettings(prefs, options);
    applyDisplaySettings(prefs, options);
    return options;
}

} // namespace EditorPaneOptions
