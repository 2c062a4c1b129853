/*
 * Previews themes by writing the hovered one straight into the preferences, while m_committedTheme
 * remembers which one to go back to. Showing the list reads the committed theme from the
 * preferences, hovering changes only the preferences, and a click changes both and leaves the tab.
 * Hiding the list or quitting writes the committed theme back. The rows are built once, and the
 * filter merely hides or shows them.
 */
#include "SidebarThemeList.h"

#include "SidebarStyle.h"
#include "SidebarThemeRow.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/SymbolIcons.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// QString::trimmed() would also remove line breaks and other white space; this removes just the
// two characters. For text of blanks alone, start reaches end and the result is empty.
QString strippedOfSpacesAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QWidget* makeEmptyState(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 40, 0, 0);
    layout->setSpacing(8);
    auto* symbol = new QLabel(box);
    symbol->setPixmap(SymbolIcons::icon(QStringLiteral("paintpalette"), SidebarStyle::primary(box->palette(), 0.2))
                          .pixmap(QSize(24, 24)));
    symbol->setAlignment(Qt::AlignHCenter);
    auto* text = new QLabel(QStringLiteral("No matching themes"), box);
    text->setFont(SidebarStyle::font(12));
    QPalette colors = text->palette();
    colors.setColor(QPalette::WindowText, SidebarStyle::primary(colors, 0.35));
    text->setPalette(colors);
    text->setAlignment(Qt::AlignHCenter);
    layout->addWidget(symbol);
    layout->addWidget(text);
    return box;
}

} // namespace

QList<Theme> filteredThemes(const QString& query)
{
    const QString needle = strippedOfSpacesAndTabs(query.toLower());
    QList<Theme> themes;
    for (const Theme theme : themeCases()) {
        if (needle.isEmpty() || displayName(theme).toLower().contains(needle))
            themes.append(theme);
    }
    return themes;
}

SidebarThemeList::SidebarThemeList(AppPreferences& prefs, AppState& appState, QWidget* parent)
    : QScrollArea(parent)
    , m_prefs(prefs)
    , m_appState(appState)
    , m_committedTheme(themeCases().front())
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(0);
    for (const Theme theme : themeCases()) {
        auto* row = new SidebarThemeRow(theme, content);
        // Hovering sets the real preference, so whatever follows the theme shows the preview;
        // m_committedTheme stays untouched as the way back.
        connect(row, &SidebarThemeRow::entered, this, [this](Theme hovered) { m_prefs.setTheme(hovered); });
        connect(row, &SidebarThemeRow::clicked, this, &SidebarThemeList::commit);
        layout->addWidget(row);
        m_rows.append(row);
    }
    m_emptyState = makeEmptyState(content);
    layout->addWidget(m_emptyState);
    // The stretch takes the spare height, which keeps a short filtered list at the top.
    layout->addStretch(1);
    setWidget(content);
    connect(&m_appState, &AppState::themeSearchQueryChanged, this, &SidebarThemeList::applyFilter);
    // A preview must not outlive the application as the stored theme.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &SidebarThemeList::restoreCommitted);
    // The signal reports only later changes, so a query that is already set has to be applied
    // here.
    applyFilter();
    markCommitted();
}

QList<SidebarThemeRow*> SidebarThemeList::shownRows() const
{
    QList<SidebarThemeRow*> shown;
    for (SidebarThemeRow* row : m_rows) {
        // isHidden() reflects the filter's explicit hiding, whereas isVisible() would be false for
        // every row while the list itself is off screen.
        if (!row->isHidden())
            shown.append(row);
    }
    return shown;
}

bool SidebarThemeList::showsEmptyState() const
{
    return !m_emptyState->isHidden();
}

void SidebarThemeList::applyFilter()
{
    const QList<Theme> shown = filteredThemes(m_appState.themeSearchQuery());
    for (SidebarThemeRow* row : m_rows)
        row->setHidden(!shown.contains(row->theme()));
    m_emptyState->setHidden(!shown.isEmpty());
}

void SidebarThemeList::markCommitted()
{
    for (SidebarThemeRow* row : m_rows)
        row->setActive(row->theme() == m_committedTheme);
}

void SidebarThemeList::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    m_onScreen = true;
    // Read afresh on each show, so a theme set elsewhere while the list was hidden becomes the
    // committed one.
    m_committedTheme = m_prefs.theme();
    markCommitted();
}

void SidebarThemeList::hideEvent(QHideEvent* event)
{
    QScrollArea::hideEvent(event);
    // Must run before m_onScreen is cleared, because the restore does nothing once the flag is
    // false.
    restoreCommitted();
    m_onScreen = false;
}

void SidebarThemeList::restoreCommitted()
{
    // While the list is off screen m_committedTheme may be out of date, and writing it would
    // overwrite a theme chosen elsewhere.
    if (m_onScreen && m_prefs.theme() != m_committedTheme)
        m_prefs.setTheme(m_committedTheme);
}

void SidebarThemeList::commit(Theme theme)
{
    // Set before the tab changes, since leaving the tab hides this list and hideEvent restores
    // m_committedTheme. With A committed and B clicked, a late assignment would bring A back.
    m_committedTheme = theme;
    markCommitted();
    m_prefs.setTheme(theme);
    m_appState.setSidebarTab(m_appState.sidebarTabBeforeThemes);
}
