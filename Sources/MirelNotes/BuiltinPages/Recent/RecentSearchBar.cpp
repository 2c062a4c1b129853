/*
 * Ties the search widgets to the model in both directions: input calls the model's setters, and
 * the model's change signals bring the widgets up to date. The query and the content switch live
 * in the model alone, so a change made elsewhere shows up here as well.
 */
#include "RecentSearchBar.h"

#include "MirelNotes/BuiltinPages/Recent/RecentChip.h"
#include "MirelNotes/BuiltinPages/Recent/RecentPageModel.h"

#include "MirelNotes/Ui/SymbolIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

RecentSearchBar::RecentSearchBar(RecentPageModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_field(new QLineEdit(this))
    , m_clear(new QToolButton(this))
    , m_content(new RecentChip(QStringLiteral("Content"), QMargins(5, 2, 5, 2), this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(6);
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    auto* icon = new QLabel(this);
    icon->setPixmap(SymbolIcons::icon(QStringLiteral("magnifyingglass"), secondary).pixmap(11, 11));
    row->addWidget(icon);
    QFont fieldFont = m_field->font();
    fieldFont.setPixelSize(12);
    m_field->setFont(fieldFont);
    m_field->setFrame(false);
    m_field->setObjectName(QStringLiteral("recentSearchField"));
    row->addWidget(m_field, 1);
    m_clear->setIcon(SymbolIcons::icon(QStringLiteral("xmark.circle.fill"), secondary));
    m_clear->setIconSize(QSize(11, 11));
    m_clear->setAutoRaise(true);
    // Without focus of its own, a click on the button leaves the keyboard in the field, ready for
    // a new query.
    m_clear->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_clear);
    row->addWidget(m_content);
    // textEdited reports the user's edits but not setText(), so the text written by queryChanged()
    // does not come back as another query.
    connect(m_field, &QLineEdit::textEdited, &m_model, &RecentPageModel::setSearchQuery);
    connect(m_clear, &QToolButton::clicked, this, [this] { m_model.setSearchQuery(QString()); });
    connect(m_content, &QAbstractButton::clicked, this,
            [this] { m_model.setSearchInContent(!m_model.searchInContent()); });
    connect(&m_model, &RecentPageModel::searchQueryChanged, this, &RecentSearchBar::queryChanged);
    connect(&m_model, &RecentPageModel::searchInContentChanged, this, &RecentSearchBar::contentSwitched);
    // Both slots run once by hand to pick up a query or switch the model already holds.
    queryChanged();
    contentSwitched();
}

void RecentSearchBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor background = palette().color(QPalette::Button);
    background.setAlphaF(0.4);
    painter.fillRect(rect(), background);
}

void RecentSearchBar::queryChanged()
{
    // setText() moves the caret to the end. While the user types, field and query are already
    // equal, and skipping the write lets them edit in the middle of the text.
    if (m_field->text() != m_model.searchQuery())
        m_field->setText(m_model.searchQuery());
    m_clear->setVisible(!m_model.searchQuery().isEmpty());
}

void RecentSearchBar::contentSwitched()
{
    const bool on = m_model.searchInContent();
    m_field->setPlaceholderText(on ? QStringLiteral("Filter by title or content\u2026")
                                   : QStringLiteral("Filter by title\u2026"));
    m_content->setOn(on);
    m_content->setToolTip(on ? QStringLiteral("Searching title and content")
                             : QStringLiteral("Click to also search file contents"));
}
