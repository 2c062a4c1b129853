#pragma once

#include "RenderInputs.h"

#include "MirelNotesCore/Plugins/ComponentNode.h"
#include "MirelNotesCore/Plugins/TimelineModel.h"

#include <QWidget>

#include <functional>
#include <memory>

class AppPreferences;
class NoteStore;
class QAbstractButton;
class QButtonGroup;
class QScrollArea;
class QVBoxLayout;
class TimelineRow;

// A plug-in layout's journal: the page's notes grouped by day, newest day
// first, one row per note. A sort bar above chooses the order within each
// day while some day holds two notes. Day sections are built as the list is
// scrolled towards them. The chosen order and each row's expansion are kept
// in the page's view state by position, so a re-query keeps them. Before the
// vault's first index is published, a spinner stands in for an empty journal.
class PluginTimelineView : public QWidget {
    Q_OBJECT

public:
    // Days built at once, and again each time the list nears their end.
    static constexpr int dayBatch = 8;
    using Maker = std::function<std::unique_ptr<QWidget>(const TimelineConfig&, const RenderInputs&,
                                                         const NodePosition&)>;

    // A title click opens its note in `noteStore`; `prefs` gives the
    // workspaces' roots and colours.
    PluginTimelineView(TimelineConfig config, RenderInputs inputs, NodePosition position, const AppPreferences& prefs,
                       NoteStore& noteStore, QWidget* parent = nullptr);

    // The maker the component renderer calls for a timeline node.
    static Maker maker(NoteStore& noteStore, const AppPreferences& prefs);

    TimelineModel::WithinDaySort withinDaySort() const { return m_sort; }
    void setWithinDaySort(TimelineModel::WithinDaySort sort);
    const QList<TimelineModel::DayGroup>& dayGroups() const { return m_groups; }
    qsizetype builtDays() const { return m_builtDays; }
    // Builds the next batch of days, if any are left.
    void buildMoreDays();

    QWidget& sortBar() const { return *m_sortBar; }
    QAbstractButton* sortButton(TimelineModel::WithinDaySort sort) const;
    QScrollArea& scrollArea() const { return *m_scroll; }
    // The rows built so far, day by day in order.
    QList<TimelineRow*> rows() const;

private:
    QWidget* makeSortBar();
    void rebuildDays();
    QWidget* makeDay(qsizetype dayIndex);
    QWidget* makeHeading(const TimelineModel::DayGroup& group) const;
    TimelineRow* makeRow(const MarkdownDocument& document, bool onlyNoteOfDay, const QString& rowKey);
    void openNote(const QUrl& url) const;
    void fillTowardsEnd();
    QString stateKey(const QString& kind) const;

    TimelineConfig m_config;
    RenderInputs m_inputs;
    NodePosition m_position;
    const AppPreferences& m_prefs;
    NoteStore& m_noteStore;
    TimelineModel::WithinDaySort m_sort = TimelineModel::WithinDaySort::name;
    QList<TimelineModel::DayGroup> m_groups;
    QList<TimelineModel::WorkspaceRoot> m_roots;
    QDateTime m_now;
    qsizetype m_builtDays = 0;

    QWidget* m_sortBar = nullptr;
    QButtonGroup* m_sortButtons = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_days = nullptr;
};
