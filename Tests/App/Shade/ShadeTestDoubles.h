#pragma once

#include "MirelNotes/Ui/RerenderableTextView.h"
#include "MirelNotes/Shade/ShadeViewFactories.h"

#include <QList>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

// A text view of the shade's content that counts its re-renders.
class CountingTextView : public QWidget, public RerenderableTextView {
public:
    using QWidget::QWidget;
    void rerender() override { ++rerenders; }
    int rerenders = 0;
};

// View factories that record what they were given and build plain widgets:
// a content panel holding two counting text views (one nested), and pull tabs.
struct RecordingFactories {
    std::function<void(const ShadeContentArguments&)> onContent;
    std::function<void(const PullTabArguments&)> onPullTab;
    QList<PullTabArguments> pullTabs;
    QList<CountingTextView*> textViews;
    int contents = 0;

    ShadeViewFactories factories()
    {
        ShadeViewFactories result;
        result.content = [this](const ShadeContentArguments& arguments) {
            ++contents;
            if (onContent)
                onContent(arguments);
            auto panel = std::make_unique<QWidget>();
            auto* layout = new QVBoxLayout(panel.get());
            auto* outer = new CountingTextView(panel.get());
            auto* inner = new CountingTextView(new QWidget(outer));
            layout->addWidget(outer);
            textViews = {outer, inner};
            return panel;
        };
        result.pullTab = [this](const PullTabArguments& arguments) {
            pullTabs.append(arguments);
            if (onPullTab)
                onPullTab(arguments);
            return std::make_unique<QWidget>();
        };
        return result;
    }
};
