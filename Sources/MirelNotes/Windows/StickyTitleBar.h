#pragma once

#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class ModifierKeyObserver;
class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class StickyNoteState;
class StickyTitleButton;

// A sticky note's 14-px title bar: close, collapse, the file name, float and
// back-to-the-shade. It is invisible until the pointer is over it, unless the
// note is collapsed, and it fades in and out over 0.15 s; while invisible it
// still takes the pointer, so moving over it shows it. A double click on the
// bar or the name collapses or expands the note; a drag moves the window.
class StickyTitleBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 14;
    static constexpr int fadeMs = 150;

    StickyTitleBar(const QString& filename, const QColor& accent, StickyNoteState& state, QWidget* parent = nullptr);

    void setSnapMode(StickyCollapseSnap mode);
    void setAccent(const QColor& accent);
    void setDark(bool dark);
    // The note's file took another name (a rename or a move in the app).
    void setFilename(const QString& filename);

    // What the bar shows now.
    double targetOpacity() const;
    double opacity() const;
    QString collapseIcon() const;
    StickyTitleButton* closeButton() const { return m_close; }
    StickyTitleButton* collapseButton() const { return m_collapse; }
    StickyTitleButton* floatButton() const { return m_float; }
    StickyTitleButton* restoreButton() const { return m_restore; }
    QLabel* nameLabel() const { return m_name; }
    ModifierKeyObserver& modifierKeys() const { return *m_modKeys; }

    // A press and a drag past the drag distance: the window moves from here.
    std::function<void(QPoint globalPress)> onDragStarted;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void buildRow(const QString& filename);
    void showFilename();
    void collapseAction();
    void refresh();
    void fadeTo(double opacity);

    StickyNoteState& m_state;
    QString m_filename;
    QColor m_accent;
    StickyCollapseSnap m_snapMode = StickyCollapseSnap::withOption;
    bool m_hovering = false;
    ModifierKeyObserver* m_modKeys = nullptr;
    StickyTitleButton* m_close = nullptr;
    StickyTitleButton* m_collapse = nullptr;
    StickyTitleButton* m_float = nullptr;
    StickyTitleButton* m_restore = nullptr;
    QLabel* m_name = nullptr;
    QGraphicsOpacityEffect* m_effect = nullptr;
    QPropertyAnimation* m_fade = nullptr;
    std::optional<QPoint> m_pressAt;
};
