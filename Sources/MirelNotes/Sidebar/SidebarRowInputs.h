#pragma once

#include "FileRow.h"
#include "FolderRow.h"
#include "SidebarRow.h"
#include "SidebarRowState.h"
#include "StarredRow.h"

#include <QDateTime>

#include <functional>

class AppPreferences;
class AppState;
class NoteStore;
class StarBounces;

// Turns a row and the state around it (stores, the sidebar's view state, the
// pointer, the star bounces) into what the row draws. Reads only.
class SidebarRowInputs {
public:
    using Clock = std::function<QDateTime()>;

    SidebarRowInputs(NoteStore& store, AppState& appState, AppPreferences& prefs, const SidebarRowState& state,
                     const StarBounces& bounces);

    // "Now" for the relative dates.
    void setClock(Clock clock) { m_now = std::move(clock); }

    FolderRow::Inputs folder(const TreeItem& item) const;
    FileRow::Inputs file(const TreeItem& item) const;
    StarredRow::Inputs starred(const SidebarRow& row) const;

    // "Insert at Cursor" reaches only the shade's editor of the selected note:
    // not while read-only, and not with no tab or a plug-in tab selected.
    bool canInsert() const;
    // "Preview" needs an image preview window to show.
    static bool canPreview();
    static bool isImage(const QUrl& url);

private:
    bool isHovered(const QUrl& url) const;
    RowPart hoveredPart(const QUrl& url) const;
    bool isEditing(const QUrl& url) const;

    NoteStore& m_store;
    AppState& m_appState;
    AppPreferences& m_prefs;
    const SidebarRowState& m_state;
    const StarBounces& m_bounces;
    Clock m_now = [] { return QDateTime::currentDateTime(); };
};
