#pragma once

#include "ThemePickerModel.h"

#include <QStandardItemModel>
#include <QTimer>
#include <QWidget>

#include <optional>

class AppPreferences;
class AppState;
class QLineEdit;
class QListView;

// The theme picker itself: a search field over the list of themes. Moving the
// selection writes its theme, so the whole application previews it; Return,
// Enter or a double click keep it and close, Escape closes keeping whatever
// was previewed last. It writes only the theme and the picker's flag.
//
// A preview re-renders the open note, which takes longer than the key-repeat
// interval from about 100 KB on (bench/ThemePreviewBench): the selection moves
// at every key, but the theme is written once the keys queued meanwhile are
// handled, for the row they stop on.
class ThemePickerPanel : public QWidget {
    Q_OBJECT

public:
    ThemePickerPanel(AppState& appState, AppPreferences& prefs, QWidget* parent = nullptr);

    QLineEdit& searchField() const { return *m_search; }
    QListView& list() const { return *m_list; }
    const ThemePickerModel& model() const { return m_model; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildSearchField();
    void buildList();
    void fillRows();
    void showSelection(bool scroll);
    void preview(std::optional<Theme> theme);
    void writePendingPreview();
    void applyQuery(const QString& query);
    // A row the user clicked (or the list moved to by itself).
    void rowChosen(const QModelIndex& index);
    void confirm();
    void close();
    // The keys both the field and the list act on; false for any other key.
    bool handleKey(int key);
    bool listKeyPressed(QKeyEvent& event);

    AppState& m_appState;
    AppPreferences& m_prefs;
    ThemePickerModel m_model;
    QLineEdit* m_search = nullptr;
    QListView* m_list = nullptr;
    QStandardItemModel m_rows;
    bool m_syncing = false; // the list's selection is being set from the model
    std::optional<Theme> m_pendingPreview;
    QTimer m_previewFold;
};
