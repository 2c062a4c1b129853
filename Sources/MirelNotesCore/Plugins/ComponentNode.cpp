#include "ComponentNode.h"

#include "MirelNotesCore/Markdown/FrontMatterValue.h"

#include <array>

NodeBox::NodeBox(const ComponentNode& node) : m_node(std::make_unique<ComponentNode>(node)) {}

NodeBox::NodeBox(ComponentNode&& node) : m_node(std::make_unique<ComponentNode>(std::move(node))) {}

NodeBox::NodeBox(const NodeBox& other) : m_node(std::make_unique<ComponentNode>(*other.m_node)) {}

NodeBox& NodeBox::operator=(const NodeBox& other)
{
    if (this != &other)
        m_node = std::make_unique<ComponentNode>(*other.m_node);
    return *this;
}

NodeBox::~NodeBox() = default;

bool operator==(const NodeBox& a, const NodeBox& b)
{
    if (!a.m_node || !b.m_node)
        return a.m_node == b.m_node;
    return *a.m_node == *b.m_node;
}

bool operator==(const TableConfig::TableColumnWidth& a, const TableConfig::TableColumnWidth& b)
{
    if (a.kind != b.kind)
        return false;
    return a.kind == TableConfig::TableColumnWidth::Kind::flex || a.points == b.points;
}

QString kindName(ComponentKind kind)
{
    static const std::array<const char*, 39> names{
        "vstack",     "hstack",    "tabs",       "splitPane",  "scroll",   "collapsible",
        "table",      "board",     "timeline",   "calendar",   "list",     "gallery",
        "text",       "heading",   "badge",      "badgeRow",   "icon",     "markdown",
        "textField",  "select",    "multiSelectInput", "checkbox", "datePicker", "tagEditor",
        "stepper",    "slider",    "toggle",     "button",     "menu",     "link",
        "progress",   "stat",      "emptyState", "conditional", "forEach", "webview",
        "card",       "spacer",    "divider",
    };
    return QLatin1String(names.at(size_t(kind)));
}

namespace {

// Writes "label: value" pairs after a kind name. Texts are always quoted with
// their quotes, backslashes and control characters escaped, and absent values
// are a bare word, so no text can pass for structure.
class Rendering {
public:
    QString result() const { return m_out; }

    void node(const ComponentNode& node);

    void add(const char* label, const QString& text) { next(label); quoted(text); }
    void add(const char* label, const std::optional<QString>& text)
    {
        next(label);
        text ? quoted(*text) : absent();
    }
    void add(const char* label, const std::optional<SemanticToken>& style)
    {
        next(label);
        style ? void(m_out += rawValue(*style)) : absent();
    }
    void add(const char* label, qint64 number) { next(label), m_out += QString::number(number); }
    void add(const char* label, const std::optional<qint64>& number)
    {
        next(label);
        number ? void(m_out += QString::number(*number)) : absent();
    }
    void add(const char* label, double number) { next(label), m_out += FrontMatterValue::doubleText(number); }
    void add(const char* label, bool flag) { next(label), m_out += flag ? u"true" : u"false"; }
    void add(const char* label, const QStringList& texts)
    {
        next(label);
        list(texts, [this](const QString& text) { quoted(text); });
    }
    void add(const char* label, const NodeList& nodes)
    {
        next(label);
        list(nodes, [this](const ComponentNode& child) { node(child); });
    }
    void add(const char* label, const NodeBox& box) { next(label), node(*box); }
    void add(const char* label, const std::optional<NodeBox>& box)
    {
        next(label);
        box ? node(**box) : absent();
    }
    void add(const char* label, const TableConfig::TableColumnWidth& width)
    {
        next(label);
        if (width.kind == TableConfig::TableColumnWidth::Kind::flex)
            m_out += u"flex";
        else
            m_out += QStringLiteral("fixed(") + QString::number(width.points) + u')';
    }

    // A list of records, each written as "(label: value, …)" by `describe`.
    template <typename T, typename Describe>
    void records(const char* label, const std::vector<T>& items, Describe describe)
    {
        next(label);
        list(items, [&](const T& item) { group([&] { describe(item); }); });
    }

    // Opens a parenthesised group of pairs.
    template <typename Body>
    void group(Body body)
    {
        m_out += u'(';
        m_first.push_back(true);
        body();
        m_first.pop_back();
        m_out += u')';
    }

private:
    void next(const char* label)
    {
        if (!m_first.back())
            m_out += u", ";
        m_first.back() = false;
        m_out += QLatin1String(label);
        m_out += u": ";
    }

    void absent() { m_out += u"none"; }

    void quoted(const QString& text)
    {
        m_out += u'"';
        for (QChar c : text) {
            if (c == u'"' || c == u'\\')
                m_out += u'\\', m_out += c;
            else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                m_out += QStringLiteral("\\u") + QString::number(c.unicode(), 16).rightJustified(4, u'0');
            else
                m_out += c;
        }
        m_out += u'"';
    }

    template <typename Items, typename Write>
    void list(const Items& items, Write write)
    {
        m_out += u'[';
        bool first = true;
        for (const auto& item : items) {
            if (!first)
                m_out += u", ";
            first = false;
            write(item);
        }
        m_out += u']';
    }

    QString m_out;
    std::vector<bool> m_first{true};
};

void describe(Rendering& r, const TableConfig& c)
{
    r.records("columns", c.columns, [&](const TableConfig::TableColumn& column) {
        r.add("field", column.field);
        r.add("label", column.label);
        r.add("width", column.width);
        r.add("component", column.component);
    });
    r.add("onClickAction", c.onClickAction);
}

void describe(Rendering& r, const Component::VStack& p) { r.add("children", p.children); }
void describe(Rendering& r, const Component::HStack& p) { r.add("children", p.children); }
void describe(Rendering& r, const Component::Card& p) { r.add("children", p.children); }
void describe(Rendering& r, const Component::Tabs& p)
{
    r.records("tabs", p.tabs, [&](const Component::TabEntry& tab) {
        r.add("label", tab.label);
        r.add("content", tab.content);
    });
}
void describe(Rendering& r, const Component::SplitPane& p) { r.add("first", p.first), r.add("second", p.second); }
void describe(Rendering& r, const Component::Scroll& p) { r.add("content", p.content); }
void describe(Rendering& r, const Component::Collapsible& p) { r.add("title", p.title), r.add("content", p.content); }
void describe(Rendering& r, const Component::Table& p) { describe(r, p.config); }
void describe(Rendering& r, const Component::Board& p)
{
    r.add("columns", p.config.columns);
    r.add("columnField", p.config.columnField);
    r.add("card", p.config.card);
    r.add("dragAction", p.config.dragAction);
}
void describe(Rendering& r, const Component::Timeline& p)
{
    r.add("dateField", p.config.dateField);
    r.add("groupBy", p.config.groupBy);
    r.add("item", p.config.item);
}
void describe(Rendering& r, const Component::Calendar& p) { r.add("dateField", p.config.dateField), r.add("item", p.config.item); }
void describe(Rendering& r, const Component::List& p)
{
    r.add("item", p.config.item);
    r.add("showSource", p.config.showSource);
    r.add("emptyMessage", p.config.emptyMessage);
}
void describe(Rendering& r, const Component::Gallery& p) { r.add("columns", p.config.columns), r.add("item", p.config.item); }
void describe(Rendering& r, const Component::Text& p) { r.add("value", p.value), r.add("style", p.style); }
void describe(Rendering& r, const Component::Heading& p) { r.add("value", p.value), r.add("level", p.level); }
void describe(Rendering& r, const Component::Badge& p) { r.add("value", p.value), r.add("style", p.style); }
void describe(Rendering& r, const Component::BadgeRow& p) { r.add("field", p.field); }
void describe(Rendering& r, const Component::Icon& p) { r.add("name", p.name), r.add("style", p.style); }
void describe(Rendering& r, const Component::Markdown& p) { r.add("value", p.value); }
void describe(Rendering& r, const Component::TextField& p) { r.add("field", p.field), r.add("placeholder", p.placeholder); }
void describe(Rendering& r, const Component::Select& p) { r.add("field", p.field), r.add("options", p.options); }
void describe(Rendering& r, const Component::MultiSelectInput& p) { r.add("field", p.field), r.add("options", p.options); }
void describe(Rendering& r, const Component::Checkbox& p) { r.add("field", p.field), r.add("label", p.label); }
void describe(Rendering& r, const Component::DatePicker& p) { r.add("field", p.field); }
void describe(Rendering& r, const Component::TagEditor& p) { r.add("field", p.field); }
void describe(Rendering& r, const Component::Stepper& p)
{
    r.add("field", p.field);
    r.add("min", p.min);
    r.add("max", p.max);
}
void describe(Rendering& r, const Component::Slider& p)
{
    r.add("field", p.field);
    r.add("min", p.min);
    r.add("max", p.max);
}
void describe(Rendering& r, const Component::Toggle& p) { r.add("field", p.field), r.add("label", p.label); }
void describe(Rendering& r, const Component::Button& p)
{
    r.add("label", p.label);
    r.add("action", p.action);
    r.add("style", p.style);
}
void describe(Rendering& r, const Component::Menu& p)
{
    r.add("label", p.label);
    r.records("items", p.items, [&](const Component::MenuItem& item) {
        r.add("label", item.label);
        r.add("action", item.action);
    });
}
void describe(Rendering& r, const Component::Link& p) { r.add("label", p.label), r.add("url", p.url); }
void describe(Rendering& r, const Component::Progress& p) { r.add("value", p.value), r.add("max", p.max); }
void describe(Rendering& r, const Component::Stat& p) { r.add("label", p.label), r.add("value", p.value); }
void describe(Rendering& r, const Component::EmptyState& p) { r.add("message", p.message), r.add("icon", p.icon); }
void describe(Rendering& r, const Component::Conditional& p)
{
    r.add("expression", p.expression);
    r.add("then", p.then);
    r.add("else", p.else_);
}
void describe(Rendering& r, const Component::ForEach& p) { r.add("items", p.items), r.add("item", p.item); }
void describe(Rendering& r, const Component::Webview& p) { r.add("src", p.src); }
void describe(Rendering&, const Component::Spacer&) {}
void describe(Rendering&, const Component::Divider&) {}

void Rendering::node(const ComponentNode& node)
{
    m_out += kindName(node.kind());
    group([&] { std::visit([&](const auto& payload) { describe(*this, payload); }, node.payload()); });
}

} // namespace

QString ComponentNode::oneLineRendering() const
{
    Rendering rendering;
    rendering.node(*this);
    return rendering.result();
}
