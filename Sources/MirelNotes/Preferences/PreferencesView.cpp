#include "PreferencesView.h"

#include "PreferencesTabs.h"
#include "ScrollWheelGuard.h"

#include "MirelNotes/Ui/SymbolIcons.h"

#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int tabContentMargin = 20;

QScrollArea* scrollingPage(QWidget* parent)
{
    auto* page = new QScrollArea(parent);
    page->setFrameShape(QFrame::NoFrame);
    page->setWidgetResizable(true);
    page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return page;
}

} // namespace

PreferencesView::PreferencesView(const PreferencesContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_tabs(new QTabWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    m_tabs->setDocumentMode(true);
    new ScrollWheelGuard(*this);
    const QColor symbolColor = palette().color(QPalette::WindowText);
    for (const PreferencesTab& tab : PreferencesTabs::all()) {
        if (!tab.make)
            continue;
        QScrollArea* page = scrollingPage(m_tabs);
        QWidget* content = tab.make(context, page->viewport());
        content->setContentsMargins(tabContentMargin, tabContentMargin, tabContentMargin, tabContentMargin);
        page->setWidget(content);
        const int index = m_tabs->addTab(page, SymbolIcons::icon(tab.symbol, symbolColor), tab.title);
        m_tabs->tabBar()->setTabData(index, tab.tag);
    }
    selectTab(0);
}

void PreferencesView::selectTab(int tag)
{
    const int index = int(tags().indexOf(tag));
    if (index >= 0)
        m_tabs->setCurrentIndex(index);
}

int PreferencesView::selectedTag() const
{
    return m_tabs->tabBar()->tabData(m_tabs->currentIndex()).toInt();
}

QList<int> PreferencesView::tags() const
{
    QList<int> shown;
    for (int i = 0; i < m_tabs->count(); ++i)
        shown.append(m_tabs->tabBar()->tabData(i).toInt());
    return shown;
}

QWidget* PreferencesView::tabContent(int tag) const
{
    const int index = int(tags().indexOf(tag));
    if (index < 0)
        return nullptr;
    return static_cast<QScrollArea*>(m_tabs->widget(index))->widget();
}
