/*
 * Shows one card of a board and edits its title and body in place. Two flags and two texts hold
 * the editing state; build throws the content widget away and makes a new one from them, so a
 * change of mode sets the state first and rebuilds after. Nothing here writes to m_card: results
 * go out through the callbacks, and the owner decides what becomes of them. Save, Escape and focus
 * moving elsewhere in the window all end body editing through commitBody.
 */
#include "BoardFileCard.h"

#include "MirelNotes/BuiltinPages/BoardFile/CardBodyPreview.h"
#include "MirelNotes/BuiltinPages/BoardFile/CardTitleField.h"
#include "MirelNotes/BuiltinPages/Shared/CardInk.h"

#include "MirelNotes/Drawing/DrawingSettings.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/PluginHost/PluginPalette.h"
#include "MirelNotes/Ui/Hairline.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int cardPadding = 7;
constexpr int cardCornerRadius = 5;
constexpr int cardTitleMaxLines = 3;
constexpr int cardNewTitleFocusDelayMs = 100;
constexpr int cardBodyEditorMinHeight = 60;
constexpr int cardBodyEditorMaxHeight = 140;

// Strips tabs and Unicode space separators from both ends, but no line-break characters. A line of
// blanks gives an empty string, as the second loop stops where the first one ended.
QString cardTrimmedHorizontal(const QString& line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    const auto blank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    while (start < end && blank(line.at(start)))
        ++start;
    while (end > start && blank(line.at(end - 1)))
        --end;
    return line.mid(start, end - start);
}

QFont cardBodyFont(const AppPreferences& prefs)
{
    return DrawingSettings::read(prefs, std::nullopt).bodyFont;
}

QToolButton* cardSymbolButton(const QString& name, const QColor& color, int size)
{
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(SymbolIcons::icon(name, color));
    button->setIconSize(QSize(size, size));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

BoardFileCard::BoardFileCard(const BoardFile::Card& card, Theme theme, bool isSelected, bool autoEditTitle,
                             std::optional<QString> editingBody, Callbacks callbacks, AppState& appState,
                             const TextViewServices& textViews, QWidget* parent)
    : QFrame(parent)
    , m_card(card)
    , m_theme(theme)
    , m_isSelected(isSelected)
    , m_callbacks(std::move(callbacks))
    , m_appState(appState)
    , m_textViews(textViews)
{
    setObjectName(QStringLiteral("boardCard"));
    setAttribute(Qt::WA_Hover);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    layout->setSpacing(0);
    // The editing state is set before build, which reads it to choose between labels and editors.
    // A body passed in lets a card that replaces another go on with text not yet saved.
    if (autoEditTitle) {
        m_editTitle = m_card.title;
        m_isEditingTitle = true;
    }
    if (editingBody) {
        m_editBody = *editingBody;
        m_isEditingBody = true;
    }
    build();
    // The signal covers the whole application, so each card hears of focus moves that have nothing
    // to do with it; focusMoved sorts those out.
    connect(qApp, &QApplication::focusChanged, this, &BoardFileCard::focusMoved);
    if (autoEditTitle) {
        // With the card as its context, the timer does nothing once the card is deleted. The field
        // is checked again because a rebuild within the delay may have removed it.
        QTimer::singleShot(cardNewTitleFocusDelayMs, this, [this] {
            if (m_titleField && m_titleField->window()->isVisible())
                m_titleField->setFocus(Qt::OtherFocusReason);
        });
    }
}

EditorOptions BoardFileCard::bodyEditorOptions()
{
    EditorOptions options;
    options.headingScaleFactor = 0.7;
    options.editorMargin = 1;
    options.editorVerticalInset = 1;
    options.gutterAccentColor = QApplication::palette().color(QPalette::WindowText);
    options.checkTitleCollision = [](const QString&) { return false; };
    return options;
}

// Counts task lines at any indent, done ones first: "- [x] a", "    - [ ] b" and "note" give 1 of
// 2. A body without tasks gives nothing rather than 0 of 0, and the caller then leaves the
// progress row out.
std::optional<std::pair<int, int>> BoardFileCard::subTaskInfo(const QString& body)
{
    int done = 0;
    int total = 0;
    for (const QString& line : body.split(QLatin1Char('\n'))) {
        const QString trimmed = cardTrimmedHorizontal(line);
        if (!trimmed.startsWith(QLatin1String("- [")))
            continue;
        ++total;
        if (trimmed.startsWith(QLatin1String("- [x]")) || trimmed.startsWith(QLatin1String("- [X]")))
            ++done;
    }
    if (total == 0)
        return std::nullopt;
    return std::pair(done, total);
}

// A body of nothing but blanks or one bare open task is saved as empty, so the "- [ ] " that
// titleNewLine starts with leaves no trace when nothing is typed after it. Any other text is
// returned as typed, with its outer blanks.
QString BoardFileCard::committedBody(const QString& typed)
{
    const QString trimmed = typed.trimmed();
    return trimmed.isEmpty() || trimmed == QLatin1String("- [ ]") ? QString() : typed;
}

void BoardFileCard::build()
{
    if (m_content) {
        m_content->hide();
        m_content->deleteLater(); // a callback of one of its children may be running
    }
    // These point into the old content, which lives on until the event loop deletes it. Cleared,
    // they keep focusMoved, eventFilter and the double click from taking an old widget for the
    // current one.
    m_titleField = nullptr;
    m_bodyEditor = nullptr;
    m_preview = nullptr;
    m_content = new QWidget;
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addWidget(makeTitleRow());
    addBody(column);
    static_cast<QVBoxLayout*>(layout())->addWidget(m_content);
    update();
}

QWidget* BoardFileCard::makeTitleRow()
{
    auto* rowWidget = new QWidget;
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const bool checked = m_card.checked;
    auto* checkbox = cardSymbolButton(checked ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                                      PluginPalette::color(m_theme, checked ? SemanticToken::success : SemanticToken::muted),
                                      13);
    checkbox->setObjectName(QStringLiteral("cardCheckbox"));
    connect(checkbox, &QToolButton::clicked, this, [this] { m_callbacks.onToggle(); });
    row->addWidget(checkbox, 0, Qt::AlignTop);

    if (m_isEditingTitle) {
        // Each change is copied to m_editTitle, since the commit reads the text from there and not
        // from the field.
        m_titleField = new CardTitleField(m_editTitle, {[this](const QString& text) { m_editTitle = text; },
                                                        [this] { titleCommitted(); }, [this] { titleNewLine(); },
                                                        [this] { titleCancelled(); }});
        row->addWidget(m_titleField, 1);
    } else {
        auto* title = new QLabel(m_card.title);
        title->setObjectName(QStringLiteral("cardTitle"));
        title->setTextFormat(Qt::PlainText);
        title->setWordWrap(true);
        QFont font = cardBodyFont(m_textViews.prefs);
        font.setWeight(QFont::Medium);
        font.setStrikeOut(checked);
        title->setFont(font);
        // Caps the wrapped title at three lines: a line spacing of 18 allows 54 pixels.
        title->setMaximumHeight(QFontMetrics(font).lineSpacing() * cardTitleMaxLines);
        cardInk(*title, PluginPalette::color(m_theme, checked ? SemanticToken::muted : SemanticToken::foreground));
        row->addWidget(title, 1);
    }
    row->addSpacing(16);
    m_detailButton = cardSymbolButton(QStringLiteral("sidebar.right"), PluginPalette::color(m_theme, SemanticToken::accent), 9);
    m_detailButton->setObjectName(QStringLiteral("cardDetailButton"));
    connect(m_detailButton, &QToolButton::clicked, this, [this] { m_callbacks.onSelect(); });
    row->addWidget(m_detailButton, 0, Qt::AlignTop | Qt::AlignRight);
    // The new button must take on the present hover state, because a rebuild under a resting
    // pointer need not bring another enter event.
    showDetailButton();
    return rowWidget;
}

void BoardFileCard::addBody(QVBoxLayout* layout)
{
    const auto divider = [this] {
        return new Hairline(PluginPalette::color(m_theme, SemanticToken::dividerToken));
    };
    // While the body is edited, the editor and its Save row stand in for the preview and the
    // progress row; the return below keeps them from showing together.
    if (m_isEditingBody) {
        layout->addSpacing(2);
        layout->addWidget(divider());
        layout->addSpacing(2);
        m_bodyEditor = new MarkdownEditorView(m_appState, m_textViews, m_editBody, bodyEditorOptions());
        m_bodyEditor->setObjectName(QStringLiteral("cardBodyEditor"));
        m_bodyEditor->setMinimumHeight(cardBodyEditorMinHeight);
        m_bodyEditor->setMaximumHeight(cardBodyEditorMaxHeight);
        // Each edit is stored and reported at once, so the text survives a rebuild and the owner
        // can hand it to a replacement card.
        connect(m_bodyEditor, &MarkdownEditorView::textEdited, this, [this](const QString& text) {
            m_editBody = text;
            tellBodyEditing();
        });
        // The filter sits on the inner text view, as that is the widget that receives the keys,
        // not the view around it.
        m_bodyEditor->textView()->installEventFilter(this);
        // Typing goes on where the body ends: after the open task a new body starts with.
        m_bodyEditor->textView()->setSelection(TextSelection::caret(m_editBody.size()));
        layout->addWidget(m_bodyEditor);
        auto* saveRow = new QHBoxLayout;
        saveRow->setSpacing(8);
        saveRow->addStretch(1);
        auto* save = new QPushButton(QStringLiteral("Save"));
        save->setObjectName(QStringLiteral("cardSaveBody"));
        save->setFlat(true);
        save->setFont(ShadeStyle::font(9, QFont::Medium));
        cardInk(*save, PluginPalette::color(m_theme, SemanticToken::accent));
        connect(save, &QPushButton::clicked, this, &BoardFileCard::commitBody);
        saveRow->addWidget(save);
        layout->addLayout(saveRow);
        return;
    }
    // A blank body gets neither divider nor preview. With m_preview left null, a double click
    // anywhere on the card edits the title.
    if (m_card.body.trimmed().isEmpty())
        return;
    layout->addSpacing(2);
    layout->addWidget(divider());
    layout->addSpacing(2);
    m_preview = new CardBodyPreview(m_card.body, m_theme);
    m_preview->setFont(cardBodyFont(m_textViews.prefs));
    layout->addWidget(m_preview);
    const std::optional<std::pair<int, int>> tasks = subTaskInfo(m_card.body);
    if (!tasks)
        return;
    auto* progressRow = new QHBoxLayout;
    progressRow->setSpacing(4);
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("cardSubTaskBar"));
    bar->setFixedWidth(40);
    bar->setFixedHeight(4);
    bar->setTextVisible(false);
    // The total is at least 1 here, which matters because a range of 0 to 0 turns a QProgressBar
    // into a busy indicator. With 2 of 5 tasks done the bar is 40% full.
    bar->setRange(0, tasks->second);
    bar->setValue(tasks->first);
    auto* count = new QLabel(QStringLiteral("%1/%2").arg(tasks->first).arg(tasks->second));
    count->setObjectName(QStringLiteral("cardSubTaskCount"));
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPixelSize(8);
    count->setFont(digits);
    cardInk(*count, PluginPalette::color(m_theme, SemanticToken::muted));
    progressRow->addWidget(bar);
    progressRow->addWidget(count);
    progressRow->addStretch(1);
    layout->addLayout(progressRow);
}

void BoardFileCard::showDetailButton()
{
    if (m_detailButton)
        m_detailButton->setVisible(m_hovering && !m_isEditingTitle && !m_isEditingBody);
}

void BoardFileCard::startTitleEditing()
{
    m_editTitle = m_card.title;
    m_isEditingTitle = true;
    build();
    // Focus can be set only now, as build has just made the field.
    if (m_titleField)
        m_titleField->setFocus(Qt::OtherFocusReason);
}

void BoardFileCard::startBodyEditing(const QString& text)
{
    m_editBody = text;
    m_isEditingBody = true;
    tellBodyEditing();
    build();
}

// Reports the current text while editing and no value once it has ended. An empty string therefore
// still means an open editor. The flag has to be updated before the call, since it decides which
// of the two is sent.
void BoardFileCard::tellBodyEditing()
{
    if (m_callbacks.bodyEditingChanged)
        m_callbacks.bodyEditingChanged(m_isEditingBody ? std::optional(m_editBody) : std::nullopt);
}

void BoardFileCard::titleCommitted()
{
    m_isEditingTitle = false;
    m_callbacks.onTitleEdit(m_editTitle);
    build();
}

void BoardFileCard::titleNewLine()
{
    // Cleared before startBodyEditing, which rebuilds the card: with the flag still set, the title
    // would come back as a field.
    m_isEditingTitle = false;
    // Told before the title is saved: the card made anew after it opens its body editor.
    startBodyEditing(m_card.body.isEmpty() ? QStringLiteral("- [ ] ") : m_card.body);
    m_callbacks.onTitleEdit(m_editTitle);
}

// The typed text is dropped simply by not reporting it: the label is made from m_card, and the
// next title edit starts from m_card again.
void BoardFileCard::titleCancelled()
{
    m_isEditingTitle = false;
    build();
}

void BoardFileCard::commitBody()
{
    if (!m_isEditingBody)
        return;
    // Cleared before the callbacks and the rebuild, which can move the focus and so lead back here
    // through focusMoved. The check above then ends the second call, and the body is reported
    // once.
    m_isEditingBody = false;
    tellBodyEditing();
    m_callbacks.onBodyEdit(committedBody(m_editBody));
    build();
}

// Focus that leaves the body editor for another widget of this window saves
// the body. A popup (the editor's menu, a completion list), another window
// and a card being made anew (its old self hidden) keep the editor open.
void BoardFileCard::focusMoved(QWidget* old, QWidget* now)
{
    if (!m_isEditingBody || !m_bodyEditor || !old || !isVisible() || !m_bodyEditor->isAncestorOf(old))
        return;
    // The new widget is null when focus goes to another application, and the edit stays open then.
    // A move within the card, such as to the Save button, doesn't save here either; the button's
    // click does that.
    if (!now || isAncestorOf(now) || now->window() != window())
        return;
    commitBody();
}

bool BoardFileCard::eventFilter(QObject* watched, QEvent* event)
{
    if (m_bodyEditor && watched == m_bodyEditor->textView() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            commitBody();
            // Taking the event keeps Escape from the editor and from the widgets around it. With a
            // modifier held, the key goes on to the editor as usual.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void BoardFileCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Editing comes before selection: a card that is both gets the editing colours, here and for
    // the outline.
    const QColor background = m_isEditingBody ? PluginPalette::color(m_theme, SemanticToken::accent, 0.04)
                              : m_isSelected  ? PluginPalette::color(m_theme, SemanticToken::accent, 0.08)
                                              : PluginPalette::color(m_theme, SemanticToken::surface);
    const QColor outline = m_isEditingBody ? PluginPalette::color(m_theme, SemanticToken::accent, 0.4)
                           : m_isSelected  ? PluginPalette::color(m_theme, SemanticToken::accent, 0.3)
                                           : QColor(Qt::transparent);
    QPainterPath shape;
    // A pen one pixel wide is centred on its path, so the path is set in by half a pixel: on a
    // card 100 wide it runs from 0.5 to 99.5, and the stroke fills 0 to 100 without being cut off.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cardCornerRadius, cardCornerRadius);
    painter.fillPath(shape, background);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(shape);
}

void BoardFileCard::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    showDetailButton();
    QFrame::enterEvent(event);
}

void BoardFileCard::leaveEvent(QEvent* event)
{
    m_hovering = false;
    showDetailButton();
    QFrame::leaveEvent(event);
}

void BoardFileCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressAt = event->position().toPoint();
    QFrame::mousePressEvent(event);
}

void BoardFileCard::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is the sum of both directions: 6 across and 4 down make 10, enough when the
    // drag distance is 10. While a title or body is being edited, no drag starts.
    if (m_pressAt && (event->buttons() & Qt::LeftButton) && !m_isEditingTitle && !m_isEditingBody
        && (event->position().toPoint() - *m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        // Forgotten before the callback, so later moves of the same press start no second drag and
        // no member is touched after the card may be gone.
        m_pressAt.reset();
        if (m_callbacks.onDragStart)
            m_callbacks.onDragStart(); // runs the drag; the card may be gone after it
        return;
    }
    QFrame::mouseMoveEvent(event);
}

void BoardFileCard::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first press of the pair left its position behind; without this, moving during the second
    // press could start a drag.
    m_pressAt.reset();
    // The event is in the card's coordinates but the preview's geometry is in those of its parent,
    // the content widget. That one lies inside the padding of 7, so (20, 47) on the card becomes
    // (13, 40) before the test.
    if (m_preview && m_preview->geometry().contains(m_preview->parentWidget()->mapFrom(this, event->position().toPoint())))
        startBodyEditing(m_card.body);
    else
        startTitleEditing();
}

void BoardFileCard::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu;
    QAction* edit = menu.addAction(QStringLiteral("Edit"));
    QAction* select = menu.addAction(QStringLiteral("Open in Detail Panel"));
    menu.addSeparator();
    QAction* toggle = menu.addAction(m_card.checked ? QStringLiteral("Uncheck") : QStringLiteral("Check"));
    menu.addSeparator();
    QAction* remove = menu.addAction(QStringLiteral("Delete"));
    // Acted on after the menu's own loop: a callback may rebuild the board and this card.
    const QAction* chosen = menu.exec(event->globalPos());
    // A menu closed without a choice returns null, which matches none of the actions, so nothing
    // happens. Each branch ends with its one call and uses the card no further.
    if (chosen == edit)
        startTitleEditing();
    else if (chosen == select)
        m_callbacks.onSelect();
    else if (chosen == toggle)
        m_callbacks.onToggle();
    else if (chosen == remove)
        m_callbacks.onDelete();
}
