#pragma once

#include "ComponentViewSlots.h"
#include "PluginPageContext.h"

#include "MirelNotesCore/Database/MarkdownDocument.h"
#include "MirelNotesCore/Plugins/PluginDefinition.h"
#include "MirelNotesCore/Plugins/TabOpener.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QWidget>

#include <memory>

class Hairline;
class KeptPageViews;
class PluginHostModel;
class PluginHostToolbar;
class PluginWriteBudget;
class QVBoxLayout;

// The content of one plug-in tab: the toolbar, a divider and the page, which
// is a built-in page, the component renderer over the plug-in's layout or the
// default result view. The model holds the state; this view builds the page
// again when the result, the scope or the theme changes, and tells the user
// when an action could not write. A page with a title row of its own has no
// toolbar above it, and a page that reads its notes itself no count.
class PluginHostView : public QWidget {
    Q_OBJECT

public:
    enum class PageKind { tasks, cardBoard, boardFiles, recent, layout, defaultView };

    // `writeBudget`: what the plug-in's web pages may write, shared by all its tabs.
    PluginHostView(PluginDefinition plugin, const PluginPageContext& context,
                   std::shared_ptr<PluginWriteBudget> writeBudget, QWidget* parent = nullptr);
    ~PluginHostView() override;

    PluginHostModel& model() const { return *m_model; }
    PluginHostToolbar& toolbar() const { return *m_toolbar; }
    // The page shown now; none before the view is first shown.
    QWidget* page() const { return m_page; }

    // Which page a definition gets, first match: the four built-in ids with
    // pages of their own, then a layout, then the default view.
    static PageKind pageKind(const PluginDefinition& plugin);
    // Whether a layout draws its own title row: its first row (the layout
    // itself, or the first child of a column) is a row holding a heading, as
    // Daily Notes' "name, Today's Note, New Entry" is.
    static bool opensWithTitleRow(const ComponentNode& layout);

    // Runs a page's action; a write that did not happen is shown as a toast.
    void handleAction(const QString& name, const std::optional<MarkdownDocument>& document);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPage();
    void followTheme();
    void showToolbarWhereThePageHasNone();
    // Whether the context makes the built-in page of this kind, which reads
    // the database itself.
    bool hasBuiltinPage(PageKind kind) const;
    std::unique_ptr<QWidget> builtinPage(PageKind kind);
    std::unique_ptr<QWidget> layoutPage();
    std::unique_ptr<QWidget> defaultPage();
    void restyleDivider();

    const PluginPageContext m_context;
    const ComponentViewSlots m_views;
    NoteStoreTabOpener m_tabs;
    std::unique_ptr<KeptPageViews> m_keptViews;
    std::unique_ptr<PluginHostModel> m_model;
    PluginHostToolbar* m_toolbar = nullptr;
    Hairline* m_divider = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_page = nullptr;
    bool m_builtinShown = false;
    Theme m_pageTheme = Theme::dark; // the theme the page was made with
};
