/*
 * Shows one plug-in's page under its toolbar and replaces the page when what it was built from
 * changes. Model signals, a theme change and the first showing lead to showPage(), which chooses
 * the page by kind, falls back to the default view and swaps the result into the column. A
 * built-in page is rebuilt on a scope change, the others on a new query result; m_builtinShown
 * decides which signal counts. A page says through a dynamic property that it has its own title
 * row, which hides the toolbar. Pages are thrown away, so state that must outlive them stays in
 * the model and m_keptViews.
 */
#include "PluginHostView.h"

#include "BuiltinPageFactory.h"
#include "DefaultResultView.h"
#include "KeptPageViews.h"
#include "PluginHostToolbar.h"
#include "PluginComponentView.h"
#include "PluginPalette.h"
#include "PluginTimelineView.h"
#include "PluginWebPageMaker.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/Hairline.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Plugins/PluginHostModel.h"
#include "MirelNotesCore/Plugins/PluginStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QDynamicPropertyChangeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr double actionToastSeconds = 4;

// Makes the timeline and web page views a layout can hold. The write budget is handed on to the
// web page maker, so what the caller passed in is used up here.
ComponentViewSlots viewsOf(const PluginDefinition& plugin, const PluginPageContext& context,
                           std::shared_ptr<PluginWriteBudget> writeBudget)
{
    return {PluginTimelineView::maker(context.noteStore, context.prefs),
            PluginWebPageMaker::maker({context.db, context.pluginStore.pluginsURL().toLocalFile(), context.prefs,
                                       context.webProfile, std::move(writeBudget), plugin.name})};
}

} // namespace

// Members are initialised in the order the header declares them, and that order matters: m_views
// reads the plug-in's name before m_model moves the definition away, and m_tabs exists before the
// model is given it. Keep it when adding or moving members.
PluginHostView::PluginHostView(PluginDefinition plugin, const PluginPageContext& context,
                               std::shared_ptr<PluginWriteBudget> writeBudget, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_views(viewsOf(plugin, context, std::move(writeBudget)))
    , m_tabs(context.noteStore)
    , m_keptViews(std::make_unique<KeptPageViews>())
    , m_model(std::make_unique<PluginHostModel>(std::move(plugin), context.db, context.prefs,
                                                 [&store = context.noteStore] { return qint64(store.activeGroup()); },
                                                 m_tabs))
{
    // Goes by whether the context can make the built-in page, not by the id alone: with the maker
    // missing, the default view is shown, and that one needs the query's result.
    m_model->setQueried(!hasBuiltinPage(pageKind(m_model->plugin())));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_toolbar = new PluginHostToolbar(*m_model, m_context.noteStore, m_context.prefs);
    m_divider = new Hairline;
    m_column->addWidget(m_toolbar);
    m_column->addWidget(m_divider);
    restyleDivider();
    // A built-in page reads the database itself: only a new scope folder changes it.
    connect(m_model.get(), &PluginHostModel::scopeChanged, this, [this] {
        if (m_builtinShown)
            showPage();
    });
    // The other pages are built from the result, so they wait for it and are not rebuilt by the
    // change of scope that came before.
    connect(m_model.get(), &PluginHostModel::queryResultChanged, this, [this] {
        if (!m_builtinShown)
            showPage();
    });
    connect(&m_context.prefs, &AppPreferences::changed, this, &PluginHostView::followTheme);
}

// Defined here because the header only declares KeptPageViews and PluginHostModel, and unique_ptr
// needs the complete types to delete them.
PluginHostView::~PluginHostView() = default;

PluginHostView::PageKind PluginHostView::pageKind(const PluginDefinition& plugin)
{
    // The id wins over a layout: a definition with the id "builtin.tasks" is of kind tasks even
    // when it has a layout too.
    static const QHash<QString, PageKind> builtins{
        {QStringLiteral("builtin.tasks"), PageKind::tasks},
        {QStringLiteral("builtin.kanban"), PageKind::cardBoard},
        {QStringLiteral("builtin.obsidian-kanban"), PageKind::boardFiles},
        {QStringLiteral("builtin.recent"), PageKind::recent},
    };
    if (const auto found = builtins.constFind(plugin.id); found != builtins.constEnd())
        return *found;
    return plugin.layout ? PageKind::layout : PageKind::defaultView;
}

bool PluginHostView::opensWithTitleRow(const ComponentNode& layout)
{
    // Only one level is looked into. A column whose first child is a row with a heading gives
    // true; a column in a column does not, nor does a heading deeper inside the row. An empty
    // column has no first child and gives false.
    const ComponentNode* first = &layout;
    if (const auto* column = layout.as<Component::VStack>())
        first = column->children.empty() ? nullptr : &column->children.front();
    const auto* row = first ? first->as<Component::HStack>() : nullptr;
    return row && std::any_of(row->children.cbegin(), row->children.cend(), [](const ComponentNode& node) {
               return node.kind() == ComponentKind::heading;
           });
}

void PluginHostView::handleAction(const QString& name, const std::optional<MarkdownDocument>& document)
{
    const std::optional<MarkdownWriteResult> result = m_model->handleAction(name, document);
    // No result at all raises no toast. Name and reason are filled in by one arg() call, so a "%2"
    // within the name stays as it is.
    if (result && !result->isDone())
        m_context.appState.toast(QStringLiteral("The action \"%1\" changed nothing: %2").arg(name, result->reason),
                         actionToastSeconds, ToastKind::warning);
}

void PluginHostView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first appearance publishes the scope and the result, which build the
    // page; a page whose scope and result stay as they were is built here.
    m_model->appear();
    if (!m_page)
        showPage();
}

bool PluginHostView::eventFilter(QObject* watched, QEvent* event)
{
    // A page may set or clear the property after it was built, so the toolbar follows it here. The
    // event is passed on, not consumed.
    if (watched == m_page && event->type() == QEvent::DynamicPropertyChange
        && static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == BuiltinPageFactory::ownTitleRowProperty)
        showToolbarWhereThePageHasNone();
    return QWidget::eventFilter(watched, event);
}

void PluginHostView::showPage()
{
    const PageKind kind = pageKind(m_model->plugin());
    // The comparison relies on the order of PageKind: the built-in kinds come first and end with
    // recent. A new built-in kind has to go before recent, or its page will not be made.
    std::unique_ptr<QWidget> page = kind <= PageKind::recent ? builtinPage(kind)
                                    : kind == PageKind::layout ? layoutPage()
                                                                : nullptr;
    // A built-in plug-in whose maker the context lacks shows the default view.
    m_builtinShown = page && kind <= PageKind::recent;
    if (!page)
        page = defaultPage();
    // The new page is complete before the old one goes. Deleting a widget also takes it out of the
    // column; on the first call there is none, and deleting null does nothing.
    delete m_page;
    m_page = page.release();
    m_pageTheme = m_context.prefs.theme();
    // The filter sees only later changes of the property. What the page set while it was being
    // made is picked up by the last call of this method.
    m_page->installEventFilter(this);
    m_column->addWidget(m_page, 1);
    // A widget added to a parent that is already on screen does not appear at once by itself.
    m_page->show();
    m_toolbar->setCountShown(!m_builtinShown);
    showToolbarWhereThePageHasNone();
}

// The built-in pages and the layouts draw with the theme they were made
// with; Recent Notes draws with the desktop's colours and keeps its state.
void PluginHostView::followTheme()
{
    restyleDivider();
    // A preference change that leaves the theme alone keeps the page, and with it what the user
    // has open there.
    if (m_page && m_context.prefs.theme() != m_pageTheme && pageKind(m_model->plugin()) != PageKind::recent)
        showPage();
}

void PluginHostView::showToolbarWhereThePageHasNone()
{
    // A page that does not set the property yields an invalid value, which reads as false and
    // leaves the toolbar visible.
    const bool pageHasOne = m_page && m_page->property(BuiltinPageFactory::ownTitleRowProperty).toBool();
    m_toolbar->setVisible(!pageHasOne);
    m_divider->setVisible(!pageHasOne);
}

// Has to agree with builtinPage(): a kind counted here but not made there would show the default
// view without a query behind it.
bool PluginHostView::hasBuiltinPage(PageKind kind) const
{
    const BuiltinPageFactory& factory = m_context.builtinPages;
    switch (kind) {
    case PageKind::tasks:
        return bool(factory.tasksPage);
    case PageKind::cardBoard:
        return bool(factory.cardBoardPage);
    case PageKind::boardFiles:
        return bool(factory.boardFilesPage);
    case PageKind::recent:
        return bool(factory.recentPage);
    case PageKind::layout:
    case PageKind::defaultView:
        break;
    }
    return false;
}

std::unique_ptr<QWidget> PluginHostView::builtinPage(PageKind kind)
{
    const BuiltinPageFactory& factory = m_context.builtinPages;
    const std::optional<QString> folder = m_model->scopeFolder();
    const Theme theme = m_context.prefs.theme();
    switch (kind) {
    case PageKind::tasks:
        return factory.tasksPage ? factory.tasksPage(m_context.db, folder, theme) : nullptr;
    case PageKind::cardBoard:
        return factory.cardBoardPage ? factory.cardBoardPage(m_context.db, m_context.pluginStore, m_model->plugin(),
                                                             folder, theme, BuiltinPageFactory::standardCardBoard())
                                     : nullptr;
    case PageKind::boardFiles:
        return factory.boardFilesPage ? factory.boardFilesPage(m_context.db, folder, theme) : nullptr;
    case PageKind::recent:
        return factory.recentPage ? factory.recentPage() : nullptr;
    case PageKind::layout:
    case PageKind::defaultView:
        break;
    }
    return nullptr;
}

std::unique_ptr<QWidget> PluginHostView::layoutPage()
{
    // Before the first result there are no documents, and the layout is built over an empty list.
    const std::optional<QueryResult>& result = m_model->queryResult();
    RenderInputs inputs;
    inputs.context = m_model->buildContext();
    inputs.documents = result ? result->documents : QList<MarkdownDocument>();
    inputs.indexing = m_model->resultWhileIndexing();
    inputs.theme = m_context.prefs.theme();
    inputs.onAction = [this](const QString& name, const std::optional<MarkdownDocument>& document) {
        handleAction(name, document);
    };
    // Both outlast the page, so the next one built can take up where this one stopped.
    inputs.viewState = &m_model->viewState();
    inputs.keptViews = m_keptViews.get();
    inputs.views = m_views;
    auto scroll = std::make_unique<QScrollArea>();
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The layout is known to be there, as pageKind() gives PageKind::layout only to a definition
    // that has one. The scroll area takes over the released widget and deletes it.
    scroll->setWidget(PluginComponentView::makeLayoutPage(*m_model->plugin().layout, std::move(inputs)).release());
    scroll->setProperty(BuiltinPageFactory::ownTitleRowProperty, opensWithTitleRow(*m_model->plugin().layout));
    return scroll;
}

// Serves plug-ins without a layout as well as built-in ones whose maker is missing; no result yet
// means an empty list.
std::unique_ptr<QWidget> PluginHostView::defaultPage()
{
    const std::optional<QueryResult>& result = m_model->queryResult();
    return std::make_unique<DefaultResultView>(m_model->plugin().schema.groupBy,
                                               result ? result->documents : QList<MarkdownDocument>(), m_context.prefs,
                                               [this](const QUrl& url) { m_context.noteStore.tabs().openTab(url); });
}

void PluginHostView::restyleDivider()
{
    m_divider->setColor(PluginPalette::color(m_context.prefs.theme(), SemanticToken::dividerToken));
}
