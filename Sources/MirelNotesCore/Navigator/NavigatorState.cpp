#include "NavigatorState.h"

#include "MirelNotesCore/Navigator/NavigatorSettingKeys.h"
#include "MirelNotesCore/Platform/UserDefaults.h"

#include <algorithm>

NavigatorState::NavigatorState(const UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_splitWidth(splitWidthFrom(defaults))
{
    m_panes.push_back(std::make_unique<PreviewPaneNode>());
    m_selectedPaneID = m_panes.front()->id();
}

NavigatorState::~NavigatorState() = default;

double NavigatorState::splitWidthFrom(const UserDefaults& defaults)
{
    const NavigatorSettingKeys::Setting<double>& setting = NavigatorSettingKeys::splitWidth;
    const QVariant stored = defaults.object(setting.key);
    const int type = stored.typeId();
    if (type != QMetaType::LongLong && type != QMetaType::Double)
        return setting.fallback;
    const double width = stored.toDouble();
    if (!(width > 0))
        return setting.fallback;
    return std::clamp(width, 150.0, 800.0);
}

void NavigatorState::setVisible(bool visible)
{
    if (m_isVisible == visible)
        return;
    m_isVisible = visible;
    emit isVisibleChanged();
}

void NavigatorState::setSplitWidth(double width)
{
    if (m_splitWidth == width)
        return;
    m_splitWidth = width;
    emit splitWidthChanged();
}

void NavigatorState::setSelectedPaneID(const QUuid& id)
{
    if (m_selectedPaneID == id)
        return;
    m_selectedPaneID = id;
    emit selectedPaneIDChanged();
}

PreviewPaneNode& NavigatorState::focusedPane() const
{
    for (const auto& pane : m_panes) {
        if (pane->id() == m_selectedPaneID)
            return *pane;
    }
    return *m_panes.front();
}

PreviewPaneNode& NavigatorState::addPane()
{
    m_panes.push_back(std::make_unique<PreviewPaneNode>());
    PreviewPaneNode& pane = *m_panes.back();
    emit panesChanged();
    setSelectedPaneID(pane.id());
    return pane;
}

void NavigatorState::removePane(const QUuid& id)
{
    if (m_panes.size() < 2)
        return;
    if (m_selectedPaneID == id) {
        const auto found = std::find_if(m_panes.begin(), m_panes.end(), [&](const auto& p) { return p->id() == id; });
        const qsizetype index = std::distance(m_panes.begin(), found);
        if (found != m_panes.end())
            setSelectedPaneID(m_panes[size_t(index > 0 ? index - 1 : 1)]->id());
    }
    const auto removed = std::remove_if(m_panes.begin(), m_panes.end(), [&](const auto& p) { return p->id() == id; });
    if (removed == m_panes.end())
        return;
    m_panes.erase(removed, m_panes.end());
    emit panesChanged();
}
