#pragma once

#include "MirelNotes/Shade/PluginPages.h"
#include "MirelNotes/Shade/ShadePanes.h"

#include <QList>
#include <QMouseEvent>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <memory>

// A pane that counts the presses it receives.
class PressRecorder : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        // An accepted press stops here; an ignored one would go on to the parent widget.
        event->accept();
    }
};

// What the fake panes and plug-in pages were asked for.
struct PaneLog {
    int sidebars = 0;
    int editorPanes = 0;
    // Tracks the latest editor pane only, and turns null once that pane is destroyed.
    QPointer<PressRecorder> editorPane;
    QList<QPair<QString, QUrl>> pages;
    // In step with `pages`: entry i is the widget made for request i, or null once it is gone.
    QList<QPointer<QWidget>> pageWidgets;
};

class FakePanes : public ShadePanes {
public:
    explicit FakePanes(PaneLog& log)
        : m_log(log)
    {
    }

    std::unique_ptr<QWidget> makeSidebar() override
    {
        ++m_log.sidebars;
        auto sidebar = std::make_unique<QWidget>();
        // A fixed width keeps the room left for the editor independent of the sidebar's content.
        sidebar->setFixedWidth(200);
        return sidebar;
    }

    std::unique_ptr<QWidget> makeEditorPane() override
    {
        ++m_log.editorPanes;
        auto pane = std::make_unique<PressRecorder>();
        m_log.editorPane = pane.get();
        return pane;
    }

    void setEditorBottomClearance(int) override {}

private:
    PaneLog& m_log;
};

class FakePluginPages : public PluginPages {
public:
    FakePluginPages(PaneLog& log, QStringList installed)
        : m_log(log)
        , m_installed(std::move(installed))
    {
    }

    bool isInstalled(const QString& id) const override { return firstMatch(m_installed, id) >= 0; }
    QString iconName(const QString&) const override { return {}; }
    std::unique_ptr<QWidget> makePage(const QString& id, const QUrl& tabURL) override
    {
        m_log.pages.append({id, tabURL});
        auto page = std::make_unique<QWidget>();
        // The log keeps a guarded pointer, since the page belongs to the caller from the return
        // on.
        m_log.pageWidgets.append(page.get());
        return page;
    }

private:
    PaneLog& m_log;
    QStringList m_installed;
};
