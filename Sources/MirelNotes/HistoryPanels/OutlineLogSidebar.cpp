/*
 * Builds the right sidebar as a bar of pills over a single content widget, and keeps that widget
 * in step with the inputs it is given. Data comes in through setInputs(), which feeds the present
 * content if it still fits and otherwise has buildContent() replace it. m_content is the one slot
 * for all four content types, and the typed getters find out by cast which of them is there. Each
 * buildContent() has to be followed by recolour(), which hands the new content its current
 * colours.
 */
#include "MirelNotes/HistoryPanels/OutlineLogSidebar.h"

#include "MirelNotes/HistoryPanels/LogPanelView.h"
#include "MirelNotes/HistoryPanels/NoteOutlineView.h"
#include "MirelNotes/HistoryPanels/SidebarEmptyState.h"
#include "MirelNotes/HistoryPanels/SidebarPill.h"
#include "MirelNotes/Ui/Hairline.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct RightSidebarPillLook {
    NavigatorSidebarTab tab;
    const char* symbol;
    const char* title;
};

// The order matters: a row's position is also its index in m_pills, and pill() looks a tab up
// there by its enum value, so each row has to sit at its tab's numeric value. The number of rows
// has to match the size of m_pills, because the loops use one counter for both.
constexpr RightSidebarPillLook rightSidebarPills[] = {
    {NavigatorSidebarTab::history, "clock", "History"},
    {NavigatorSidebarTab::outline, "list.bullet.indent", "Outline"},
    {NavigatorSidebarTab::log, "terminal", "Log"},
};

} // namespace

OutlineLogSidebar::OutlineLogSidebar(AppPreferences& prefs, std::shared_ptr<PreviewHistorySource> history,
                                             LogStore& log, Actions actions, Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , m_prefs(prefs)
    , m_history(std::move(history))
    , m_log(log)
    , m_actions(std::move(actions))
    , m_inputs(std::move(inputs))
    , m_dark(::isDark(prefs.theme()))
{
    setObjectName(QStringLiteral("navigatorRightSidebar"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 5, 8, 5);
    barLayout->setSpacing(2);
    for (size_t i = 0; i < std::size(rightSidebarPills); ++i) {
        const RightSidebarPillLook& look = rightSidebarPills[i];
        m_pills[i] = new SidebarPill(QString::fromLatin1(look.symbol), QString::fromLatin1(look.title), bar);
        // The tab is copied into the handler, so it does not depend on the loop's variables. With
        // no callback set, a click changes no inputs and no content.
        connect(m_pills[i], &QAbstractButton::clicked, this, [this, tab = look.tab] {
            if (m_actions.onTabChange)
                m_actions.onTabChange(tab);
        });
        barLayout->addWidget(m_pills[i]);
    }
    barLayout->addStretch(1);
    m_close = new QToolButton(bar);
    m_close->setAutoRaise(true);
    m_close->setFixedSize(20, 20);
    m_close->setIconSize(QSize(10, 10));
    m_close->setToolTip(QStringLiteral("Close sidebar"));
    m_close->setAccessibleName(QStringLiteral("Close sidebar"));
    connect(m_close, &QToolButton::clicked, this, [this] {
        if (m_actions.onClose)
            m_actions.onClose();
    });
    barLayout->addWidget(m_close);
    barLayout->addSpacing(2);
    m_layout->addWidget(bar);

    m_hairline = new Hairline(Qt::Horizontal, this);
    m_layout->addWidget(m_hairline);

    // A theme change runs recolour() alone. m_dark keeps its value until setDark() is called.
    connect(&m_prefs, &AppPreferences::themeChanged, this, &OutlineLogSidebar::recolour);
    // Content comes before colours: recolour() uses the pills, the close button and the hairline
    // without a null check and then colours whatever content it finds.
    buildContent();
    recolour();
}

SidebarPill& OutlineLogSidebar::pill(NavigatorSidebarTab tab) const
{
    return *m_pills[size_t(tab)];
}

// The cast gives null both for content of another type and for no content, so this getter and the
// three below also serve as the test for which panel is open.
HistoryContentView* OutlineLogSidebar::historyView() const
{
    return qobject_cast<HistoryContentView*>(m_content);
}

NoteOutlineView* OutlineLogSidebar::outlineView() const
{
    return qobject_cast<NoteOutlineView*>(m_content);
}

LogPanelView* OutlineLogSidebar::logView() const
{
    return qobject_cast<LogPanelView*>(m_content);
}

SidebarEmptyState* OutlineLogSidebar::emptyState() const
{
    return qobject_cast<SidebarEmptyState*>(m_content);
}

QColor OutlineLogSidebar::themeBg() const
{
    return ShadeStyle::color(::palette(m_prefs.theme()).background);
}

QColor OutlineLogSidebar::themeFg() const
{
    return ShadeStyle::color(::palette(m_prefs.theme()).foreground);
}

QColor OutlineLogSidebar::themeDim() const
{
    return ShadeStyle::color(::palette(m_prefs.theme()).dim);
}

// Stores the inputs first, because contentMatches() and buildContent() both read m_inputs. Content
// that still fits is kept and updated in place, so its widget, and pointers to it, stay valid.
void OutlineLogSidebar::setInputs(Inputs inputs)
{
    m_inputs = std::move(inputs);
    if (!contentMatches()) {
        buildContent();
        recolour();
        return;
    }
    // The URL can be dereferenced here: contentMatches() accepts a history view only when
    // historyURL is set. The log and the empty state take nothing from the inputs, so they need no
    // branch.
    if (HistoryContentView* history = historyView())
        history->setInputs({*m_inputs.historyURL, m_inputs.historyRevisions, m_inputs.historyCurrentContent,
                            m_inputs.fileTrees});
    else if (NoteOutlineView* outline = outlineView())
        outline->setStructure(m_inputs.structure);
}

void OutlineLogSidebar::setDark(bool dark)
{
    m_dark = dark;
    recolour();
}

// Tells whether the present widget is of the type the inputs call for. The History tab has two
// possible types: if its URL goes from set to none, historyView() is still there but emptyState()
// is null, so the result is false and the content is rebuilt. Going from one URL to another gives
// true and keeps the view.
bool OutlineLogSidebar::contentMatches() const
{
    switch (m_inputs.tab) {
    case NavigatorSidebarTab::history:
        return m_inputs.historyURL ? historyView() != nullptr : emptyState() != nullptr;
    case NavigatorSidebarTab::outline:
        return outlineView() != nullptr;
    case NavigatorSidebarTab::log:
        return logView() != nullptr;
    }
    return false;
}

void OutlineLogSidebar::buildContent()
{
    // Deleting a widget also takes it out of its parent and its layout, so the old content does
    // not stay beside the new. On the first call the pointer is null and nothing happens. Pointers
    // taken earlier from content() or the typed getters must not be used after this.
    delete m_content;
    switch (m_inputs.tab) {
    case NavigatorSidebarTab::history:
        if (m_inputs.historyURL)
            m_content = new HistoryContentView(
                {*m_inputs.historyURL, m_inputs.historyRevisions, m_inputs.historyCurrentContent, m_inputs.fileTrees},
                m_history, m_actions.onRestore, this);
        else
            m_content = new SidebarEmptyState(QStringLiteral("clock"), QStringLiteral("Select a file to view history"),
                                              this);
        break;
    case NavigatorSidebarTab::outline:
        m_content = new NoteOutlineView(m_inputs.structure, m_actions.onScrollToLine, m_dark, this);
        break;
    case NavigatorSidebarTab::log:
        m_content = new LogPanelView(m_log, m_dark, this);
        break;
    }
    // The stretch of 1 gives the content the height that the bar and the hairline leave over.
    m_layout->addWidget(m_content, 1);
    for (size_t i = 0; i < m_pills.size(); ++i)
        m_pills[i]->setChosen(rightSidebarPills[i].tab == m_inputs.tab);
}

// Pushes the theme's colours into the child widgets, which hold their own copies or icons made in
// a fixed colour. The content is of one type at a time, so at most one branch of the chain below
// runs.
void OutlineLogSidebar::recolour()
{
    const QColor fg = themeFg();
    const QColor dim = themeDim();
    for (SidebarPill* pill : m_pills)
        pill->setColors(fg, dim);
    m_close->setIcon(SymbolIcons::icon(QStringLiteral("xmark"), dim));
    QColor line = dim;
    line.setAlphaF(0.2f);
    m_hairline->setColor(line);
    if (HistoryContentView* history = historyView())
        history->setColors(m_dark, ShadeStyle::accent(m_prefs, 1));
    else if (NoteOutlineView* outline = outlineView())
        outline->setDark(m_dark);
    else if (LogPanelView* log = logView())
        log->setDark(m_dark);
    else if (SidebarEmptyState* empty = emptyState())
        empty->setColor(dim);
    update();
}

// Reads the background from the theme at each paint, so the update() in recolour() is enough to
// show a new one.
void OutlineLogSidebar::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), themeBg());
}
