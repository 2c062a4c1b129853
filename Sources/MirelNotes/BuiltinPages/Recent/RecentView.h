#pragma once

#include "MirelNotes/BuiltinPages/Shared/PageServices.h"

#include <QWidget>

#include <functional>
#include <memory>

class AppPreferences;
class QLabel;
class QSplitter;
class QStackedLayout;
class RecentFilterBar;
class RecentListModel;
class RecentListPane;
class RecentPageModel;
class RecentPreviewPane;
class RecentSearchBar;
class RecentToolbar;

// The recent-notes page: the toolbar, the first workspace's filter bar, the
// search bar, then the list (beside the preview while it is shown) or the
// empty state (a spinner while the vault's notes are still being read). Its
// keys (Return, Escape, the arrows) count only while the focus is inside the
// page, so other windows keep theirs.
class RecentView : public QWidget {
    Q_OBJECT

public:
    // `store` and `prefs` must outlive the page.
    RecentView(PageServices services, AppPreferences& prefs, QWidget* parent = nullptr);
    ~RecentView() override;

    // The page's maker for the built-in plug-in pages.
    static std::function<std::unique_ptr<QWidget>()> maker(PageServices services, AppPreferences& prefs);

    RecentPageModel& model() const { return *m_model; }
    RecentToolbar& toolbar() const { return *m_toolbar; }
    RecentFilterBar& filterBar() const { return *m_filterBar; }
    RecentSearchBar& searchBar() const { return *m_searchBar; }
    RecentListPane& listPane() const { return *m_listPane; }
    RecentListModel& rows() const { return *m_rows; }
    RecentPreviewPane& previewPane() const { return *m_previewPane; }
    bool showsEmptyState() const;
    QString emptyText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildEmptyState();
    void activeGroupChanged();
    void refreshList();
    void selectionChanged();
    bool handleKey(QObject* watched, const QKeyEvent& key);

    RecentPageModel* m_model;
    RecentListModel* m_rows;
    RecentToolbar* m_toolbar;
    RecentFilterBar* m_filterBar;
    RecentSearchBar* m_searchBar;
    QStackedLayout* m_content = nullptr;
    QWidget* m_emptyState = nullptr;
    QWidget* m_loadingState = nullptr;
    QLabel* m_emptyIcon = nullptr;
    QLabel* m_emptyText = nullptr;
    QSplitter* m_splitter = nullptr;
    RecentListPane* m_listPane = nullptr;
    RecentPreviewPane* m_previewPane = nullptr;
};
