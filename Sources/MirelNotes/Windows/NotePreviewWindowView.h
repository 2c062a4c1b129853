#pragma once

#include "MirelNotes/Ui/SpinnerCard.h"
#include "MirelNotesCore/Markdown/DocumentStructure.h"
#include "MirelNotesCore/Navigator/PreviewSources.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class AppPreferences;
class AppState;
class DocumentRegistry;
class ImageLoader;
class GutterAttachment;
class Hairline;
class MarkdownPreviewRouter;
class NotePreviewTitleBar;
class NoteStore;
class OutlineSidebarPanel;
class PreviewPaneNode;
class QLabel;
class QVariantAnimation;
class SharedDocument;
class SharedDocumentNotice;
class UserDefaults;

// The content of a note preview window: the title bar, a hairline, the line
// that tells of the file (a failed save, a conflict, a merge), and the note
// rendered read-only (or raw) beside its outline. The pane holds what is read
// from the file (text, structure, mode, line numbers, spinner); while another
// view holds the note (a shade tab, a sticky note, a card's editor), the
// window shows the note's shared document instead, so that what is typed
// there, merged or settled in a conflict shows here too. The view keeps only
// whether the outline shows, and the preview's scroll area, weakly.
class NotePreviewWindowView : public QWidget, public PreviewPaneViewHooks {
    Q_OBJECT

public:
    // Shared by every preview window; read each time the outline shows.
    static inline const QString sidebarWidthKey = QStringLiteral("notePreviewWindowSidebarWidth");
    static constexpr int sidebarAnimationMs = 150;
    // How long a merge's notice shows; a conflict's stays until clicked.
    static constexpr int noticeMs = 6000;

    // `documents` holds the notes other views hold; it outlives the view.
    NotePreviewWindowView(const QUrl& url, qint64 groupIndex, PreviewPaneNode& pane, NoteStore& store,
                          DocumentRegistry& documents, AppPreferences& prefs, AppState& appState, ImageLoader& images,
                          UserDefaults& standardDefaults, QWidget* parent = nullptr);
    ~NotePreviewWindowView() override;

    void centreOnOffset(qsizetype offset) override;
    // This window never shows change marks.
    void setGutterMarks(const GutterMarks& marks) override;

    // The ruler in line with the pane's line numbers and the theme.
    void updateGutterVisibility();
    // Centres line `line` (from 1) of the note; lines below 1 do nothing.
    void scrollToLine(int line);
    // The note was renamed or moved in the app: the title bar names it there,
    // and a holder that opens it there is followed.
    void followMove(const QUrl& url);

    bool showSidebar() const { return m_showSidebar; }
    // Slides the outline in or out.
    void setShowSidebar(bool show);
    bool isSidebarAnimating() const;

    NotePreviewTitleBar& titleBar() const { return *m_titleBar; }
    MarkdownPreviewRouter& preview() const { return *m_router; }
    OutlineSidebarPanel& outlinePanel() const { return *m_outline; }
    GutterAttachment& gutters() const { return *m_gutters; }
    SpinnerCard& spinner() const { return *m_spinner; }
    // The preview's scroll area as last reported; none before or once gone.
    QAbstractScrollArea* scrollArea() const { return m_scrollArea; }
    // The text shown: the live document's while one is followed, else the file's.
    QString shownText() const;
    // The line telling of the file; hidden while there is nothing to tell.
    QLabel& noticeLine() const { return *m_noticeLine; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ThemeColors {
        QColor background;
        QColor foreground;
        QColor dim;
    };

    QWidget* makeSidebarSlot();
    void wirePane();
    void wireControls();
    void wirePrefs();
    void observeRenders();
    void showContent();
    void followLiveDocument(DocumentRegistry& documents);
    void followDocument(const std::shared_ptr<SharedDocument>& document);
    void liveTextChanged();
    const std::optional<DocumentStructure>& shownStructure() const;
    void wireNotice();
    void showNotice();
    void showWorkspace();
    void applyTheme();
    void refreshTitleBar();
    void showNoteName();
    void refreshSpinner();
    void placeOverlays();
    void setSidebarReveal(double reveal);
    void fitSidebarSlot();

    QUrl m_url;
    const qint64 m_groupIndex;
    PreviewPaneNode& m_pane;
    NoteStore& m_store;
    AppPreferences& m_prefs;
    UserDefaults& m_standardDefaults; // holds the outline's width
    ThemeColors m_colors;
    bool m_showSidebar = true;
    double m_sidebarReveal = 1;
    QPointer<QAbstractScrollArea> m_scrollArea;
    GutterAttachment* m_gutters;
    NotePreviewTitleBar* m_titleBar;
    Hairline* m_divider;
    QLabel* m_noticeLine;
    SharedDocumentNotice* m_notice;
    QTimer m_noticeTimer;
    // The shared document of the note while another view holds it, and its
    // text as last rendered; a burst of keys renders once.
    QPointer<SharedDocument> m_liveDocument;
    std::optional<QString> m_liveText;
    std::optional<DocumentStructure> m_liveStructure;
    QTimer m_liveRender;
    QWidget* m_contentArea;
    MarkdownPreviewRouter* m_router;
    SpinnerCard* m_spinner;
    QWidget* m_sidebarSlot = nullptr;
    OutlineSidebarPanel* m_outline = nullptr;
    QVariantAnimation* m_sidebarAnimation = nullptr;
};
