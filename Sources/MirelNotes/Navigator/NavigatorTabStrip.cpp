/*
 * Draws one tab per pane and turns clicks into calls on NavigatorState. A click never changes the
 * tabs directly: the state's signals lead to rebuild, which drops every tab and makes new ones
 * from the current panes. Theme changes take the same path, so a tab's colours, font and title are
 * fixed when it is made. The stretch at the end of the row and the plus button outside the scroll
 * area outlive each rebuild.
 */
#include "NavigatorTabStrip.h"

#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"
#include "MirelNotesCore/Navigator/NavigatorState.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>

#include <functional>

namespace {

constexpr int tabStripAccentBar = 2;

QColor tabStripAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// One tab: selects its pane on a click anywhere but its close button, and
// paints its plate and accent bar while selected.
class NavigatorTabButton : public QWidget {
public:
    // Takes its colours ready made; an unselected tab gets transparent ones, so painting needs no
    // case for it.
    NavigatorTabButton(std::function<void()> onSelect, QColor plate, QColor bar, QWidget* parent)
        : QWidget(parent)
        , m_onSelect(std::move(onSelect))
        , m_plate(plate)
        , m_bar(bar)
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A release outside the tab selects nothing, so a press can be called off by moving away.
        // The close button takes its own clicks, which is why they don't arrive here.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onSelect();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_plate);
        painter.fillRect(QRect(0, height() - tabStripAccentBar, width(), tabStripAccentBar), m_bar);
    }

private:
    std::function<void()> m_onSelect;
    QColor m_plate;
    QColor m_bar;
};

} // namespace

NavigatorTabStrip::NavigatorTabStrip(NavigatorState& navState, AppPreferences& prefs, QWidget* parent)
    : QWidget(parent)
    , m_navState(navState)
    , m_prefs(prefs)
    , m_row(new QWidget)
    , m_rowLayout(new QHBoxLayout(m_row))
    , m_hairline(new QWidget(this))
    , m_plus(new QToolButton(this))
{
    setObjectName(QStringLiteral("navigatorTabStrip"));
    auto* strip = new QHBoxLayout(this);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    auto* scroller = new QScrollArea(this);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row is widened to fill the viewport, and the stretch added below takes up the spare
    // width, keeping the tabs at the left.
    scroller->setWidgetResizable(true);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->viewport()->setAutoFillBackground(false);
    m_row->setAutoFillBackground(false);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(0);
    m_rowLayout->addStretch(1);
    // The scroll area takes ownership of m_row, which was created without a parent.
    scroller->setWidget(m_row);
    strip->addWidget(scroller, 1);
    m_hairline->setFixedSize(1, 14);
    strip->addSpacing(6);
    strip->addWidget(m_hairline, 0, Qt::AlignVCenter);
    strip->addSpacing(6);
    m_plus->setObjectName(QStringLiteral("newTabPlusButton"));
    m_plus->setAutoRaise(true);
    m_plus->setFocusPolicy(Qt::NoFocus);
    m_plus->setIconSize(QSize(10, 10));
    m_plus->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; padding: 0px 8px; }"));
    strip->addWidget(m_plus);
    // Only the state is changed here; the new tab appears through panesChanged.
    connect(m_plus, &QToolButton::clicked, this, [this] { m_navState.addPane(); });
    connect(&m_navState, &NavigatorState::panesChanged, this, &NavigatorTabStrip::rebuild);
    connect(&m_navState, &NavigatorState::selectedPaneIDChanged, this, &NavigatorTabStrip::rebuild);
    connect(&m_prefs, &AppPreferences::themeChanged, this, &NavigatorTabStrip::rebuild);
    rebuild();
}

QString NavigatorTabStrip::tabTitle(const QUrl& url)
{
    if (url.isEmpty())
        return QStringLiteral("New Tab");
    // Decoding comes first, so "My%20Note.v2.md" is shown as "My Note.v2".
    return QFileInfo(url.path(QUrl::FullyDecoded)).completeBaseName();
}

QWidget* NavigatorTabStrip::makeTab(const QUuid& paneID, const QString& title, bool selected)
{
    const ThemePalette& colours = ::palette(m_prefs.theme());
    const QColor fg = ShadeStyle::color(colours.foreground);
    const QColor dim = ShadeStyle::color(colours.dim);
    // The handlers of the tab and its close button capture the pane's ID by value, not a pointer
    // to the pane, so they hold nothing that dies with it.
    auto* tab = new NavigatorTabButton([this, paneID] { m_navState.setSelectedPaneID(paneID); },
                                       selected ? tabStripAlpha(dim, 0.15) : QColor(Qt::transparent),
                                       selected ? ShadeStyle::accent(m_prefs, 1) : QColor(Qt::transparent), m_row);
    tab->setObjectName(QStringLiteral("navigatorTab"));
    tab->setProperty("selected", selected);
    auto* row = new QHBoxLayout(tab);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(4);
    auto* label = new QLabel(title, tab);
    label->setObjectName(QStringLiteral("tabTitle"));
    label->setFont(ShadeStyle::font(11, selected ? QFont::DemiBold : QFont::Normal));
    QPalette text = label->palette();
    // The text colour is set once from the theme of the moment, so a selection or theme change has
    // to go through rebuild to show.
    text.setColor(QPalette::WindowText, selected ? fg : dim);
    label->setPalette(text);
    auto* close = new QToolButton(tab);
    close->setObjectName(QStringLiteral("tabCloseButton"));
    close->setAutoRaise(true);
    close->setFocusPolicy(Qt::NoFocus);
    close->setIcon(SymbolIcons::icon(QStringLiteral("xmark"), tabStripAlpha(dim, 0.7)));
    close->setIconSize(QSize(8, 8));
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0px; }"));
    connect(close, &QToolButton::clicked, this, [this, paneID] { m_navState.removePane(paneID); });
    row->addWidget(label);
    row->addWidget(close);
    return tab;
}

// Rebuilt a turn later: a tab's own button may be what removed its pane.
void NavigatorTabStrip::rebuild()
{
    for (QWidget* tab : std::as_const(m_tabs)) {
        // Taken out of the row and hidden at once, so old tabs never stand beside the new ones
        // while they wait for deletion.
        m_rowLayout->removeWidget(tab);
        tab->hide();
        // Only the deletion waits for the event loop; the rest of the rebuild runs now, possibly
        // inside a click handler of this same tab.
        tab->deleteLater();
    }
    m_tabs.clear();
    const auto& panes = m_navState.panes();
    for (const std::unique_ptr<PreviewPaneNode>& pane : panes) {
        QWidget* tab = makeTab(pane->id(), tabTitle(pane->url()), pane->id() == m_navState.selectedPaneID());
        // The count of tabs made so far is the next position: the first goes to 0, the second to
        // 1, and the stretch stays last.
        m_rowLayout->insertWidget(int(m_tabs.size()), tab);
        m_tabs.append(tab);
        // Each rebuild passes over the same panes again. Without the unique connection, a pane
        // that has seen three rebuilds would answer one URL change with three more.
        connect(pane.get(), &PreviewPaneNode::urlChanged, this, &NavigatorTabStrip::rebuild, Qt::UniqueConnection);
    }
    const ThemePalette& colours = ::palette(m_prefs.theme());
    const QColor dim = ShadeStyle::color(colours.dim);
    // The hairline and the plus icon outlive the tabs, so they are recoloured here to follow a
    // theme change.
    m_hairline->setStyleSheet(
        QStringLiteral("background: %1;").arg(tabStripAlpha(dim, 0.2).name(QColor::HexArgb)));
    m_plus->setIcon(SymbolIcons::icon(QStringLiteral("plus"), dim));
}
