#pragma once

#include "MirelNotes/Editor/Toolbars/FloatingToolbar.h"

#include <functional>

// What the selection toolbar's buttons do, in this order.
struct SelectionToolbarCallbacks {
    std::function<void()> onBold;
    std::function<void()> onItalic;
    std::function<void()> onCode;
    std::function<void()> onCodeFence;
    std::function<void()> onStrikethrough;
    std::function<void()> onHighlight;
    std::function<void()> onBulletList;
    std::function<void()> onNumberedList;
    std::function<void()> onLink;
    std::function<void()> onClose;
};

// The selection toolbar: handle, the nine formatting buttons and close. The
// tooltips name the default shortcuts in the application's one display form;
// they are fixed texts and do not follow the user's bindings.
class SelectionToolbarView : public FloatingToolbar {
    Q_OBJECT

public:
    explicit SelectionToolbarView(SelectionToolbarCallbacks callbacks, QWidget* parent = nullptr);

    // "Bold (Ctrl+B)": the words and the chord's display form.
    static QString tooltip(const QString& words, qint64 keyCode, quint64 modifiers);

private:
    SelectionToolbarCallbacks m_callbacks;
};
