#pragma once

#include "MirelNotesCore/Settings/SemanticToken.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

class ComponentNode;

// Layout trees nest at most this deep (the root is level 1). The parser turns a
// deeper node into no node, and everything that walks a tree recursively (the
// renderer, the writer) may rely on it, so a hostile plug-in file cannot
// exhaust the stack.
inline constexpr int maxComponentDepth = 64;

// One child node held by value: copying the box copies the subtree, so copying a
// definition copies its whole layout.
class NodeBox {
public:
    NodeBox(const ComponentNode& node); // NOLINT(google-explicit-constructor): boxes read as their node
    NodeBox(ComponentNode&& node);      // NOLINT(google-explicit-constructor)
    NodeBox(const NodeBox& other);
    NodeBox(NodeBox&&) noexcept = default;
    NodeBox& operator=(const NodeBox& other);
    NodeBox& operator=(NodeBox&&) noexcept = default;
    ~NodeBox();

    const ComponentNode& operator*() const { return *m_node; }
    const ComponentNode* operator->() const { return m_node.get(); }

    friend bool operator==(const NodeBox& a, const NodeBox& b);

private:
    std::unique_ptr<ComponentNode> m_node; // never null, except after a move
};

using NodeList = std::vector<ComponentNode>;

// The configurations of the larger views.
struct TableConfig {
    struct TableColumnWidth {
        enum class Kind { fixed, flex };
        Kind kind = Kind::flex;
        qint64 points = 0; // meaningful for `fixed` only

        static TableColumnWidth fixed(qint64 points) { return {Kind::fixed, points}; }
        static TableColumnWidth flex() { return {Kind::flex, 0}; }
        // Two `flex` widths are equal whatever `points` holds.
        friend bool operator==(const TableColumnWidth& a, const TableColumnWidth& b);
    };
    struct TableColumn {
        QString field;
        std::optional<QString> label;
        TableColumnWidth width;
        std::optional<QString> component;
        friend bool operator==(const TableColumn&, const TableColumn&) = default;
    };

    std::vector<TableColumn> columns;
    std::optional<QString> onClickAction;
    friend bool operator==(const TableConfig&, const TableConfig&) = default;
};

struct BoardConfig {
    QStringList columns;
    QString columnField;
    std::optional<NodeBox> card;
    std::optional<QString> dragAction;
    friend bool operator==(const BoardConfig&, const BoardConfig&) = default;
};

struct TimelineConfig {
    QString dateField;
    std::optional<QString> groupBy;
    std::optional<NodeBox> item;
    friend bool operator==(const TimelineConfig&, const TimelineConfig&) = default;
};

struct CalendarConfig {
    QString dateField;
    std::optional<NodeBox> item;
    friend bool operator==(const CalendarConfig&, const CalendarConfig&) = default;
};

struct ListConfig {
    std::optional<NodeBox> item;
    bool showSource = false;
    std::optional<QString> emptyMessage;
    friend bool operator==(const ListConfig&, const ListConfig&) = default;
};

struct GalleryConfig {
    qint64 columns = 0;
    std::optional<NodeBox> item;
    friend bool operator==(const GalleryConfig&, const GalleryConfig&) = default;
};

// The payload of each kind of node, one type per kind so that the kind is the
// payload's type. Texts are as the author wrote them and may hold placeholders.
namespace Component {

#define MIREL_COMPONENT_EQUALITY(Type) friend bool operator==(const Type&, const Type&) = default

struct VStack { NodeList children; MIREL_COMPONENT_EQUALITY(VStack); };
struct HStack { NodeList children; MIREL_COMPONENT_EQUALITY(HStack); };
struct TabEntry { QString label; NodeBox content; MIREL_COMPONENT_EQUALITY(TabEntry); };
struct Tabs { std::vector<TabEntry> tabs; MIREL_COMPONENT_EQUALITY(Tabs); };
struct SplitPane { NodeBox first; NodeBox second; MIREL_COMPONENT_EQUALITY(SplitPane); };
struct Scroll { NodeBox content; MIREL_COMPONENT_EQUALITY(Scroll); };
struct Collapsible { QString title; NodeBox content; MIREL_COMPONENT_EQUALITY(Collapsible); };
struct Table { TableConfig config; MIREL_COMPONENT_EQUALITY(Table); };
struct Board { BoardConfig config; MIREL_COMPONENT_EQUALITY(Board); };
struct Timeline { TimelineConfig config; MIREL_COMPONENT_EQUALITY(Timeline); };
struct Calendar { CalendarConfig config; MIREL_COMPONENT_EQUALITY(Calendar); };
struct List { ListConfig config; MIREL_COMPONENT_EQUALITY(List); };
struct Gallery { GalleryConfig config; MIREL_COMPONENT_EQUALITY(Gallery); };
struct Text { QString value; std::optional<SemanticToken> style; MIREL_COMPONENT_EQUALITY(Text); };
struct Heading { QString value; qint64 level = 2; MIREL_COMPONENT_EQUALITY(Heading); };
struct Badge { QString value; std::optional<SemanticToken> style; MIREL_COMPONENT_EQUALITY(Badge); };
struct BadgeRow { QString field; MIREL_COMPONENT_EQUALITY(BadgeRow); };
struct Icon { QString name; std::optional<SemanticToken> style; MIREL_COMPONENT_EQUALITY(Icon); };
struct Markdown { QString value; MIREL_COMPONENT_EQUALITY(Markdown); };
struct TextField { QString field; std::optional<QString> placeholder; MIREL_COMPONENT_EQUALITY(TextField); };
struct Select { QString field; QStringList options; MIREL_COMPONENT_EQUALITY(Select); };
struct MultiSelectInput { QString field; QStringList options; MIREL_COMPONENT_EQUALITY(MultiSelectInput); };
struct Checkbox { QString field; std::optional<QString> label; MIREL_COMPONENT_EQUALITY(Checkbox); };
struct DatePicker { QString field; MIREL_COMPONENT_EQUALITY(DatePicker); };
struct TagEditor { QString field; MIREL_COMPONENT_EQUALITY(TagEditor); };
struct Stepper {
    QString field;
    std::optional<qint64> min;
    std::optional<qint64> max;
    MIREL_COMPONENT_EQUALITY(Stepper);
};
struct Slider { QString field; double min = 0; double max = 100; MIREL_COMPONENT_EQUALITY(Slider); };
struct Toggle { QString field; std::optional<QString> label; MIREL_COMPONENT_EQUALITY(Toggle); };
struct Button {
    QString label;
    QString action;
    std::optional<SemanticToken> style;
    MIREL_COMPONENT_EQUALITY(Button);
};
struct MenuItem { QString label; QString action; MIREL_COMPONENT_EQUALITY(MenuItem); };
struct Menu { QString label; std::vector<MenuItem> items; MIREL_COMPONENT_EQUALITY(Menu); };
struct Link { QString label; QString url; MIREL_COMPONENT_EQUALITY(Link); };
struct Progress { QString value; QString max; MIREL_COMPONENT_EQUALITY(Progress); };
struct Stat { QString label; QString value; MIREL_COMPONENT_EQUALITY(Stat); };
struct EmptyState { QString message; std::optional<QString> icon; MIREL_COMPONENT_EQUALITY(EmptyState); };
struct Conditional {
    QString expression;
    NodeBox then;
    std::optional<NodeBox> else_;
    MIREL_COMPONENT_EQUALITY(Conditional);
};
struct ForEach { QString items; NodeBox item; MIREL_COMPONENT_EQUALITY(ForEach); };
struct Webview { std::optional<QString> src; MIREL_COMPONENT_EQUALITY(Webview); };
struct Card { NodeList children; MIREL_COMPONENT_EQUALITY(Card); };
struct Spacer { MIREL_COMPONENT_EQUALITY(Spacer); };
struct Divider { MIREL_COMPONENT_EQUALITY(Divider); };

#undef MIREL_COMPONENT_EQUALITY

} // namespace Component

// The 39 kinds, in their declared order (the payload variant's order).
enum class ComponentKind {
    vstack, hstack, tabs, splitPane, scroll, collapsible, table, board, timeline, calendar,
    list, gallery, text, heading, badge, badgeRow, icon, markdown, textField, select,
    multiSelectInput, checkbox, datePicker, tagEditor, stepper, slider, toggle, button, menu, link,
    progress, stat, emptyState, conditional, forEach, webview, card, spacer, divider,
};

// The kind's name as declared ("splitPane", "multiSelectInput").
QString kindName(ComponentKind kind);

// One node of a plug-in's layout tree: a kind and its payload.
class ComponentNode {
public:
    using Payload = std::variant<
        Component::VStack, Component::HStack, Component::Tabs, Component::SplitPane, Component::Scroll,
        Component::Collapsible, Component::Table, Component::Board, Component::Timeline, Component::Calendar,
        Component::List, Component::Gallery, Component::Text, Component::Heading, Component::Badge,
        Component::BadgeRow, Component::Icon, Component::Markdown, Component::TextField, Component::Select,
        Component::MultiSelectInput, Component::Checkbox, Component::DatePicker, Component::TagEditor,
        Component::Stepper, Component::Slider, Component::Toggle, Component::Button, Component::Menu,
        Component::Link, Component::Progress, Component::Stat, Component::EmptyState, Component::Conditional,
        Component::ForEach, Component::Webview, Component::Card, Component::Spacer, Component::Divider>;

    // Whether T is one of the payload types (exactly, so that a node is never
    // mistaken for a payload that happens to hold one).
    template <typename T>
    static constexpr bool isPayload = []<typename... Ts>(std::variant<Ts...>*) {
        return (std::is_same_v<T, Ts> || ...);
    }(static_cast<Payload*>(nullptr));

    template <typename T>
        requires isPayload<std::remove_cvref_t<T>>
    ComponentNode(T&& payload) // NOLINT(google-explicit-constructor): a payload is its node
        : m_payload(std::forward<T>(payload))
    {
    }

    ComponentKind kind() const { return ComponentKind(m_payload.index()); }
    const Payload& payload() const { return m_payload; }
    template <typename T>
    const T* as() const
    {
        return std::get_if<T>(&m_payload);
    }

    // The kind's name and then every payload value, recursively; texts quoted and
    // escaped so that different trees never read alike. A display text only:
    // equality below compares the trees themselves.
    QString oneLineRendering() const;

    // Deep, structural: same kind and equal payloads all the way down.
    friend bool operator==(const ComponentNode&, const ComponentNode&) = default;

private:
    Payload m_payload;
};
