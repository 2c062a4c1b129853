#pragma once

#include <QtGlobal>

// A selection in an editor's text: a UTF-16 position and a length (0 for a
// caret). The invalid value (position -1) means "no selection": a step that
// carries it leaves the view's selection where the edit puts it.
struct TextSelection {
    static constexpr qsizetype invalidPosition = -1;

    qsizetype position = invalidPosition;
    qsizetype length = 0;

    static TextSelection caret(qsizetype position) { return {position, 0}; }

    bool isValid() const { return position >= 0 && length >= 0; }
    bool isEmpty() const { return length == 0; }
    qsizetype end() const { return position + length; }

    friend bool operator==(const TextSelection&, const TextSelection&) = default;
};
