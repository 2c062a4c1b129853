#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <iterator>

// A task line of a note's body: "- [ ] ", "- [x] " or "- [X] " after the
// line's leading white space.
struct CheckboxLine {
    int line = 0;  // zero-based among the body's lines (split at line feeds)
    QString text;  // the trimmed line after its six-character marker
    bool checked = false;

    friend bool operator==(const CheckboxLine&, const CheckboxLine&) = default;
};

// A note's task lines as the index keeps them: one packed array of bytes
// (each line's number, state and UTF-8 text) instead of a list of records
// with a string each, which cost several times the lines' bytes on disk for
// every note of a vault. Read in line order through the iterator, or as a
// list. A value: two are equal when their lines are.
class TaskLines {
public:
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = CheckboxLine;
        using difference_type = std::ptrdiff_t;
        using pointer = const CheckboxLine*;
        using reference = const CheckboxLine&;

        const_iterator() = default;
        const_iterator(const char* at, const char* end);

        reference operator*() const { return m_line; }
        pointer operator->() const { return &m_line; }
        const_iterator& operator++();
        const_iterator operator++(int);
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_at == b.m_at; }

    private:
        void read();

        const char* m_at = nullptr;
        const char* m_next = nullptr;
        const char* m_end = nullptr;
        CheckboxLine m_line;
    };

    TaskLines() = default;
    explicit TaskLines(const QList<CheckboxLine>& lines);

    bool isEmpty() const { return m_bytes.isEmpty(); }
    qsizetype size() const;
    const_iterator begin() const;
    const_iterator end() const;
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    QList<CheckboxLine> toList() const;

    friend bool operator==(const TaskLines&, const TaskLines&) = default;

private:
    QByteArray m_bytes;
};
