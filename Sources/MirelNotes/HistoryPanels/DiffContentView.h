#pragma once

#include "MirelNotes/HistoryPanels/DiffListSummary.h"

#include <QWidget>

#include <optional>
#include <vector>

class DiffListModel;
class UnifiedDiffRowDelegate;
class FloatingPill;
class QLabel;
class QListView;

// The rows of a unified diff as a scrolling list, tinted by kind, with two
// floating pills counting the changes above and below the rows on screen;
// each jumps to the nearest such change, centred. The rows on screen are
// taken after every scroll and resize; the counts and jump targets follow
// from them alone.
class DiffContentView : public QWidget {
    Q_OBJECT

public:
    explicit DiffContentView(bool dark, QWidget* parent = nullptr);
    ~DiffContentView() override;

    // A new number of rows forgets the rows on screen until the next scroll
    // or resize.
    void setEntries(std::vector<DiffEntry> entries);
    const std::vector<DiffEntry>& entries() const;
    // Whether the first showing scrolls to the first change (0.08 s later).
    void setAutoScrollToFirst(bool scroll) { m_autoScrollToFirst = scroll; }
    void setDark(bool dark);

    std::optional<VisibleDiffRows> visibleRows() const { return m_visible; }
    qint64 aboveCount() const;
    qint64 belowCount() const;
    void scrollToLastAbove();
    void scrollToFirstBelow();

    QListView& list() const { return *m_list; }
    QLabel& emptyText() const { return *m_empty; }
    FloatingPill& topPill() const { return *m_topPill; }
    FloatingPill& bottomPill() const { return *m_bottomPill; }

    static constexpr int firstScrollDelayMs = 80;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void takeVisibleRows();
    void updatePills();
    void scrollToRow(std::optional<qsizetype> row);
    void placePills();

    DiffListModel* m_model;
    QListView* m_list;
    UnifiedDiffRowDelegate* m_delegate;
    QLabel* m_empty;
    FloatingPill* m_topPill;
    FloatingPill* m_bottomPill;
    std::optional<VisibleDiffRows> m_visible;
    bool m_autoScrollToFirst = false;
    bool m_shownOnce = false;
};
