#pragma once

#include <QtGlobal>

#include <utility>

// How many nodes one build of a plug-in's layout may draw. A for-each inside a
// for-each multiplies: three levels over a note's 30 tags are 27,000 widgets,
// seconds of a frozen window and more than a gigabyte, and deeper nesting
// never ends. A build takes one unit per node drawn and stops once the budget
// is spent, and the page says so where it stopped. Lists build their rows in
// batches as they come into view, each batch on a budget of its own. GUI
// thread; shared by the views of one build.
class LayoutBudget {
public:
    static constexpr qsizetype maxNodes = 2000;

    // Takes one node's unit; false once the budget is spent.
    bool take()
    {
        if (m_used >= maxNodes)
            return false;
        ++m_used;
        return true;
    }
    // True the first time only: the one place the page tells of the cut.
    bool tellOnce() { return !std::exchange(m_told, true); }
    // A node was refused: whatever follows in this build is refused too.
    bool hasStopped() const { return m_told; }
    qsizetype used() const { return m_used; }

private:
    qsizetype m_used = 0;
    bool m_told = false;
};
