#pragma once

#include <QWidget>

class AppState;
class FindBarButton;
class FindSearchField;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The floating find-and-replace bar of the editor pane. It keeps no search
// state: the query, the replacement and the replace row's switch are
// AppState's, the counter shows what the editor publishes there, and every
// action is an application notification (findNext, findPrevious,
// findQueryChanged, replaceOne, replaceAll); the editor does the searching.
// focusFindField and focusReplaceField move the keyboard into a field; a
// request for the replace field waits while its row is hidden.
class FindReplaceBar : public QWidget {
    Q_OBJECT

public:
    explicit FindReplaceBar(AppState& state, QWidget* parent = nullptr);

    FindSearchField* findField() const { return m_findField; }
    // None while the replace row is hidden.
    FindSearchField* replaceField() const { return m_replaceField; }
    QString counterText() const;
    // The buttons by symbol (the replace toggle apart: it shares one).
    FindBarButton* button(const QString& icon) const;
    FindBarButton* replaceToggle() const { return m_toggle; }
    bool focusReplacePending() const { return m_focusReplacePending; }

    // Hides the bar through AppState and lets the editor clear its tints.
    void closeBar();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildFindRow();
    void showReplaceRow(bool shown);
    void wireField(FindSearchField& field, bool isFind);
    FindBarButton* addButton(QHBoxLayout& row, const QString& icon, int size, const QString& help);
    void requestFocus(bool findField);
    void applyFocusRequests();
    void refreshCounter();
    void refreshLook();

    AppState& m_state;
    QVBoxLayout* m_layout = nullptr;
    FindSearchField* m_findField = nullptr;
    FindSearchField* m_replaceField = nullptr;
    QWidget* m_replaceRow = nullptr;
    QLabel* m_counter = nullptr;
    FindBarButton* m_toggle = nullptr;
    bool m_focusFindPending = false;
    bool m_focusReplacePending = false;
};
