/*
 * Shows the page's title, the preview switch and the two sort segments. Clicks go to the model's
 * setters, and the model's signals then set the icons and checks from its state. The title has no
 * such connection here: after construction it changes only when updateTitle() is called.
 */
#include "RecentToolbar.h"

#include "MirelNotes/BuiltinPages/Recent/RecentPageModel.h"

#include "MirelNotes/Ui/SymbolIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

// The segments are made in the initializer list, which works because segment() needs only the
// QWidget base; its click handler uses both buttons, but runs no earlier than a click.
RecentToolbar::RecentToolbar(RecentPageModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_title(new QLabel(this))
    , m_preview(new QToolButton(this))
    , m_byDate(segment(QStringLiteral("Modified"), 0))
    , m_byName(segment(QStringLiteral("Name"), 1))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    auto* icon = new QLabel(this);
    icon->setPixmap(SymbolIcons::icon(QStringLiteral("clock.arrow.circlepath"), palette().color(QPalette::PlaceholderText))
                        .pixmap(11, 11));
    row->addWidget(icon);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(12);
    titleFont.setWeight(QFont::Medium);
    m_title->setFont(titleFont);
    row->addWidget(m_title);
    row->addStretch();
    m_preview->setAutoRaise(true);
    m_preview->setFocusPolicy(Qt::NoFocus);
    m_preview->setIconSize(QSize(11, 11));
    row->addWidget(m_preview);
    auto* sort = new QWidget(this);
    auto* segments = new QHBoxLayout(sort);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    // Adding the segments to this layout moves them from the toolbar to the sort box, so they
    // share its fixed width.
    segments->addWidget(m_byDate);
    segments->addWidget(m_byName);
    sort->setFixedWidth(150);
    sort->setToolTip(QStringLiteral("Sort"));
    row->addWidget(sort);
    // The button is not checkable and keeps no state, so the new value is worked out from the
    // model.
    connect(m_preview, &QToolButton::clicked, this, [this] { m_model.setShowPreview(!m_model.showPreview()); });
    connect(&m_model, &RecentPageModel::showPreviewChanged, this, &RecentToolbar::previewChanged);
    connect(&m_model, &RecentPageModel::sortOrderChanged, this, &RecentToolbar::sortChanged);
    updateTitle();
    previewChanged();
    sortChanged();
}

void RecentToolbar::updateTitle()
{
    m_title->setText(m_model.listsAllWorkspaces() ? QStringLiteral("All Recent Notes") : QStringLiteral("Recent Notes"));
}

// `order` is the number of a SortOrder value, 0 for modified and 1 for name, so the numbers passed
// by the constructor must follow the enum's order.
QToolButton* RecentToolbar::segment(const QString& label, int order)
{
    auto* button = new QToolButton(this);
    button->setText(label);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont small = button->font();
    small.setPixelSize(10);
    button->setFont(small);
    // A checkable button has already toggled itself when clicked arrives, which is why the checks
    // are set again from the model.
    connect(button, &QToolButton::clicked, this,
            [this, order] {
                m_model.setSortOrder(RecentPageModel::SortOrder(order));
                sortChanged(); // a click on the chosen segment unchecks it
            });
    return button;
}

void RecentToolbar::previewChanged()
{
    const bool shown = m_model.showPreview();
    const QColor color = palette().color(shown ? QPalette::Text : QPalette::PlaceholderText);
    m_preview->setIcon(SymbolIcons::icon(shown ? QStringLiteral("sidebar.right.fill") : QStringLiteral("sidebar.right"), color));
    m_preview->setToolTip(shown ? QStringLiteral("Hide preview") : QStringLiteral("Show preview"));
}

void RecentToolbar::sortChanged()
{
    const bool byDate = m_model.sortOrder() == RecentPageModel::SortOrder::modified;
    // setChecked() does not emit clicked, so setting the checks here cannot start another sort
    // change.
    m_byDate->setChecked(byDate);
    m_byName->setChecked(!byDate);
}
