/*
 * Lays out the find bar and turns its clicks and keys into AppState writes and notifications, then
 * redraws itself from AppState's change signals. The find row is built once in the constructor;
 * the replace row is created and deleted as findShowReplace changes, so code that touches its
 * field must allow for null. Both fields are connected through wireField, which gives them
 * different submit actions. Focus requests pass through two pending flags, which lets one for the
 * replace field wait until that field exists.
 */
#include "FindReplaceBar.h"

#include "MirelNotes/Editor/Find/FindBarButton.h"
#include "MirelNotes/Editor/Find/FindBarTexts.h"
#include "MirelNotes/Editor/Find/FindSearchField.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

void post(QLatin1String name)
{
    NotificationCenter::defaultCenter().post(name);
}

} // namespace

FindReplaceBar::FindReplaceBar(AppState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    setAttribute(Qt::WA_StyledBackground, false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(10, 8, 10, 8);
    m_layout->setSpacing(0);
    // Ties the bar's size to the layout's size hint, so the card grows when the replace row is
    // added and shrinks when it is deleted, with no resize call here.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    buildFindRow();
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.3f));
    setGraphicsEffect(shadow);

    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(Notifications::focusFindField, this, [this](const QVariantMap&, QObject*) { requestFocus(true); });
    center.addObserver(Notifications::focusReplaceField, this, [this](const QVariantMap&, QObject*) { requestFocus(false); });
    // Also fires for what the user has just typed in the field. showText then finds the same text
    // and leaves the cursor where it is.
    connect(&m_state, &AppState::findQueryChanged, this, [this](const QString& query) {
        m_findField->showText(query);
        refreshCounter();
    });
    // Without a replace field nothing is lost: showReplaceRow reads the replacement from AppState
    // when it makes the next one.
    connect(&m_state, &AppState::replaceQueryChanged, this, [this](const QString& replacement) {
        if (m_replaceField)
            m_replaceField->showText(replacement);
    });
    connect(&m_state, &AppState::findShowReplaceChanged, this, &FindReplaceBar::showReplaceRow);
    connect(&m_state, &AppState::findMatchCountChanged, this, &FindReplaceBar::refreshCounter);
    connect(&m_state, &AppState::findCurrentIndexChanged, this, &FindReplaceBar::refreshCounter);
    connect(&m_state, &AppState::isDarkThemeChanged, this, &FindReplaceBar::refreshLook);
    // The signals report later changes only, so the starting state is applied by hand. This must
    // follow buildFindRow, which makes the toggle, the field and the counter these calls use
    // without a null check.
    showReplaceRow(m_state.findShowReplace());
    refreshCounter();
    refreshLook();
}

void FindReplaceBar::buildFindRow()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    // Starts without a symbol; showReplaceRow sets the chevron that fits the row's state.
    m_toggle = addButton(*row, QString(), 10, FindBarTexts::toggleReplaceHelp());
    connect(m_toggle, &QAbstractButton::clicked, this, [this] { m_state.setFindShowReplace(!m_state.findShowReplace()); });
    m_findField = new FindSearchField(QStringLiteral("Find"), this);
    // setText does not emit textEdited, so filling in the stored query neither writes it back nor
    // starts a search.
    m_findField->setText(m_state.findQuery());
    wireField(*m_findField, true);
    row->addWidget(m_findField);
    m_counter = new QLabel(this);
    // A fixed width keeps the buttons to the right in place as the text changes between empty, "No
    // results" and a count.
    m_counter->setFixedWidth(70);
    m_counter->setFont(ShadeStyle::font(11));
    m_counter->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(m_counter);
    connect(addButton(*row, QStringLiteral("chevron.up"), 11, FindBarTexts::previousMatchHelp()),
            &QAbstractButton::clicked, this, [] { post(Notifications::findPrevious); });
    connect(addButton(*row, QStringLiteral("chevron.down"), 11, FindBarTexts::nextMatchHelp()),
            &QAbstractButton::clicked, this, [] { post(Notifications::findNext); });
    connect(addButton(*row, QStringLiteral("xmark"), 10, FindBarTexts::closeHelp()), &QAbstractButton::clicked,
            this, &FindReplaceBar::closeBar);
    m_layout->addLayout(row);
    m_findField->focusSoon();
}

// The button starts as a child of the bar. The replace row's layout already belongs to
// m_replaceRow, so addWidget moves the button there and it is deleted along with the row.
FindBarButton* FindReplaceBar::addButton(QHBoxLayout& row, const QString& icon, int size, const QString& help)
{
    auto* button = new FindBarButton(icon, size, this);
    button->setToolTip(help);
    row.addWidget(button);
    return button;
}

void FindReplaceBar::wireField(FindSearchField& field, bool isFind)
{
    // textEdited comes from the user's edits only. A text set through showText therefore does not
    // travel back to AppState in a loop.
    connect(&field, &QLineEdit::textEdited, this, [this, isFind](const QString& text) {
        isFind ? m_state.setFindQuery(text) : m_state.setReplaceQuery(text);
    });
    field.onEscape = [this] { closeBar(); };
    // In the find field the two replace chords act only while the replace row is shown. The
    // replace field exists only with its row, so it needs no such test.
    field.onShiftOptionSubmit = [this, isFind] {
        if (!isFind || m_state.findShowReplace())
            post(Notifications::replaceAll);
    };
    field.onOptionSubmit = [this, isFind] {
        if (!isFind || m_state.findShowReplace())
            post(Notifications::replaceOne);
    };
    // Tab and Backtab both ask for the other field. From the find field with the replace row
    // hidden, the request stays pending and is met when the row appears.
    field.onTab = [this, isFind] { requestFocus(!isFind); };
    if (isFind) {
        field.onSubmit = [] { post(Notifications::findNext); };
        field.onShiftSubmit = [] { post(Notifications::findPrevious); };
        // The field's own text-edited handler runs before the one above, so
        // the shared query is set here, before the editor is told to search.
        field.onChange = [this, &field] {
            m_state.setFindQuery(field.text());
            post(Notifications::findQueryChanged);
        };
    } else {
        field.onSubmit = [] { post(Notifications::replaceOne); };
    }
}

// The replace row and its field are made afresh each time the row shows.
void FindReplaceBar::showReplaceRow(bool shown)
{
    const QString toggle = shown ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right");
    m_toggle->setSymbol(toggle);
    m_toggle->setAccessibleName(toggle);
    // Already in the wanted state. The symbol is set before this test because the constructor's
    // call may find the row hidden as wanted and must still give the toggle its chevron.
    if (shown == (m_replaceRow != nullptr))
        return;
    if (!shown) {
        // The field is a child of the row and goes with it, so the pointer is cleared first:
        // nothing that runs during the deletion can reach it through this member.
        m_replaceField = nullptr;
        delete m_replaceRow;
        m_replaceRow = nullptr;
        return;
    }
    m_replaceRow = new QWidget(this);
    auto* row = new QHBoxLayout(m_replaceRow);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(4);
    row->addSpacing(22); // under the toggle, so the fields line up
    m_replaceField = new FindSearchField(QStringLiteral("Replace"), m_replaceRow);
    m_replaceField->setText(m_state.replaceQuery());
    wireField(*m_replaceField, false);
    row->addWidget(m_replaceField);
    connect(addButton(*row, QStringLiteral("arrow.triangle.2.circlepath"), 11, FindBarTexts::replaceHelp()),
            &QAbstractButton::clicked, this, [] { post(Notifications::replaceOne); });
    connect(addButton(*row, QStringLiteral("arrow.triangle.2.circlepath.doc.on.clipboard"), 11,
                      FindBarTexts::replaceAllHelp()),
            &QAbstractButton::clicked, this, [] { post(Notifications::replaceAll); });
    row->addStretch();
    m_layout->addWidget(m_replaceRow);
    m_replaceRow->show();
    // New buttons start with the dark colours; this passes them the current theme.
    refreshLook();
    // A newly shown field takes the focus even when nobody asked. applyFocusRequests then uses up
    // a waiting request, which would otherwise stay set.
    m_replaceField->focusSoon();
    applyFocusRequests();
}

// Searches the replace row too, but finds its buttons only while that row exists. The toggle is
// skipped because it shows "chevron.down" when the row is open, the same symbol as the next-match
// button. Null when no button matches.
FindBarButton* FindReplaceBar::button(const QString& icon) const
{
    for (FindBarButton* candidate : findChildren<FindBarButton*>())
        if (candidate->symbol() == icon && candidate != m_toggle)
            return candidate;
    return nullptr;
}

void FindReplaceBar::requestFocus(bool findField)
{
    (findField ? m_focusFindPending : m_focusReplacePending) = true;
    applyFocusRequests();
}

// Each flag is cleared as it is served. The find field is there from construction on, so its
// request is met at once; the replace request keeps its flag while m_replaceField is null.
void FindReplaceBar::applyFocusRequests()
{
    if (m_focusFindPending) {
        m_focusFindPending = false;
        m_findField->focusSoon();
    }
    if (m_focusReplacePending && m_replaceField) {
        m_focusReplacePending = false;
        m_replaceField->focusSoon();
    }
}

void FindReplaceBar::closeBar()
{
    // The flag changes before the notification goes out, so an observer that reads AppState finds
    // the bar already closed. The query itself is kept.
    m_state.setShowFindBar(false);
    post(Notifications::findQueryChanged);
}

QString FindReplaceBar::counterText() const
{
    return m_counter->text();
}

void FindReplaceBar::refreshCounter()
{
    m_counter->setText(FindBarTexts::counter(m_state.findQuery(), m_state.findMatchCount(), m_state.findCurrentIndex()));
}

void FindReplaceBar::refreshLook()
{
    const bool dark = m_state.isDarkTheme();
    for (FindBarButton* button : findChildren<FindBarButton*>())
        button->setDark(dark);
    // The fields inherit these roles from the bar, as they set only Base themselves.
    // FindSearchField also reads Text to choose its background, so a wrong text colour here would
    // change the well as well.
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, ShadeStyle::secondaryText(dark));
    colors.setColor(QPalette::Text, ShadeStyle::primaryText(dark));
    colors.setColor(QPalette::PlaceholderText, ShadeStyle::secondaryText(dark));
    setPalette(colors);
    update();
}

// A translucent card with a hairline edge; the drop shadow is the widget's effect.
void FindReplaceBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = m_state.isDarkTheme();
    const double level = dark ? 0.17 : 0.96;
    painter.setBrush(QColor::fromRgbF(float(level), float(level), float(level), 0.94f));
    QColor edge = ShadeStyle::primaryText(dark);
    edge.setAlphaF(0.1f);
    painter.setPen(QPen(edge, 1));
    // The half-pixel inset keeps the 1-pixel border inside the widget: at a width of 100 the
    // outline runs from 0.5 to 99.5 and the pen covers 0 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}
