#pragma once

#include "StickyNoteCoordinator.h"

#include "MirelNotes/Windows/StickyNoteGeometry.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class AppServices;
class ShadeWindowController;
class StickyNoteWindowController;
class QWidget;

// The shade controller's sticky-note windows: it opens them (a note torn off
// the shade, a new note from the hot key or the awning, a note the navigator
// hands over, the notes of the last run), places them in a cascade, puts a
// note back into the shade, hands the focus on when one closes, and keeps
// the open ones under "openStickyNotes" in the preferences suite, rewritten
// after every change. GUI thread.
class StickyNotes : public QObject, public StickyNoteCoordinator {
    Q_OBJECT

public:
    static inline const QString settingsKey = QStringLiteral("openStickyNotes");

    // The notes open on the stores of `services`; `shade` is the window they
    // are torn off and go back to.
    StickyNotes(ShadeWindowController& shade, AppServices& services);
    ~StickyNotes() override;

    // StickyNoteCoordinator
    void openURLAsFloatingNote(const QUrl& url, int groupIndex) override;

    void handleTearOffNote(const QVariantMap& userInfo);
    void handleTearOffCurrentNote();
    void handleRestoreStickyNote(const QVariantMap& userInfo);

    void saveStickyNoteState();
    // Reopens the notes of the last run; called once, as the shade's set-up ends.
    void restoreStickyNotes();
    // Writes every waiting sticky-note save now; one line per failure.
    QStringList flushPendingSaves();

    // The open notes, oldest first.
    const QList<StickyNoteWindowController*>& stickyNotes() const { return m_notes; }
    std::optional<QPointF> lastStickyOrigin() const { return m_lastOrigin; }
    QSizeF lastStickySize() const { return m_lastSize; }
    QPointF nextStickyNoteOrigin() const;
    StickyScreens screens() const;

    // Asked when a closing note's file cannot be saved; a dialog when unset.
    std::function<bool(QWidget& window, const QString& reason)> confirmCloseWithoutSaving;

private:
    struct OpenRequest {
        QUrl url;
        int groupIndex = 0;
        std::optional<QPointF> centre;
        bool isNew = false;
        std::optional<QRectF> frame;
        bool isFloating = true;
        bool isCollapsed = false;
        double expandedHeight = StickyNoteGeometry::defaultExpandedHeight;
    };
    struct StoredNote;

    void registerObservers();
    StickyNoteWindowController* openStickyNote(const OpenRequest& request);
    void openCascaded(const QUrl& url, int groupIndex, bool isNew);
    void wire(StickyNoteWindowController& note);
    void noteChanged(StickyNoteWindowController& note);
    void noteClosed(StickyNoteWindowController& note);
    void handOffFocus();
    void followGroupReorder(const QList<qint64>& sources);
    QStringList noteRoots() const;
    static std::optional<StoredNote> readStoredNote(const QVariantMap& entry, const QStringList& roots);
    static QRectF reachableFrame(const StickyScreens& screens, const StoredNote& note);
    void tellNotRestored(const QVariant& path, const QStringList& roots);

    ShadeWindowController& m_shade;
    AppServices& m_services;
    QList<StickyNoteWindowController*> m_notes; // children of this object
    std::optional<QPointF> m_lastOrigin;
    QSizeF m_lastSize = StickyNoteGeometry::defaultSize;
};
