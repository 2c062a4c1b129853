#include "MirelNotes/Ui/PopupTheme.h"

#include "MirelNotes/Platform/AppearancePalette.h"

#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/Theme.h"

#include "Support/EmptiedSuite.h"
#include "Support/TestEnvironment.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The application's pop-ups over a window of the theme's colours: a menu made
// before a theme switch and opened after it, as the menu bar's and the
// buttons' menus are, a menu made on demand, as the rows' menus are, and a
// drop-down's list.
class PopupThemeTest : public testing::Test {
protected:
    PopupThemeTest()
    {
        const QString suite = QStringLiteral("popup.theme");
        MirelTest::emptiedSuite(suite);
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), suite);
        theme = std::make_unique<PopupTheme>(*prefs);
        qApp->installEventFilter(theme.get());
    }

    static QColor background(bool dark) { return appearancePalette(dark).color(QPalette::Window); }

    std::unique_ptr<AppPreferences> prefs;
    std::unique_ptr<PopupTheme> theme;
};

struct Popup {
    const char* name;
    // Opens the pop-up and returns the widget that draws it.
    std::function<QWidget*(QMenu& keptMenu, QComboBox& dropDown)> open;
};

TEST_F(PopupThemeTest, EveryPopupOpensInTheThemeChosenLast)
{
    QWidget window;
    window.resize(300, 200);
    QComboBox dropDown(&window);
    dropDown.addItems({QStringLiteral("Inbox"), QStringLiteral("Projects"), QStringLiteral("Archive")});
    window.show();
    QMenu keptMenu(QStringLiteral("File"));
    keptMenu.addAction(QStringLiteral("New Note"));
    keptMenu.addAction(QStringLiteral("Close Tab"));
    std::unique_ptr<QMenu> rowMenu;
    const Popup popups[] = {
        {"kept-menu",
         [](QMenu& kept, QComboBox&) -> QWidget* {
             kept.popup(QPoint(20, 20));
             return &kept;
         }},
        {"row-menu",
         [&rowMenu](QMenu&, QComboBox&) -> QWidget* {
             rowMenu = std::make_unique<QMenu>();
             rowMenu->addAction(QStringLiteral("Rename"));
             rowMenu->addAction(QStringLiteral("Move to Trash"));
             rowMenu->popup(QPoint(40, 40));
             return rowMenu.get();
         }},
        {"drop-down",
         [](QMenu&, QComboBox& combo) -> QWidget* {
             combo.showPopup();
             return combo.view()->window();
         }},
    };
    // The default theme first, then each way across.
    for (const Theme chosen : {prefs->theme(), Theme::light, Theme::dark}) {
        prefs->setTheme(chosen);
        const bool dark = isDark(chosen);
        for (const Popup& popup : popups) {
            SCOPED_TRACE(testing::Message() << popup.name << " under " << rawValue(chosen).toStdString());
            QWidget* shown = popup.open(keptMenu, dropDown);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
            EXPECT_EQ(shown->palette().color(QPalette::Window), background(dark));
            EXPECT_EQ(shown->palette().color(QPalette::WindowText), appearancePalette(dark).color(QPalette::WindowText));
            const QImage drawn = shown->grab().toImage();
            drawn.save(MirelTest::screenshotPath(QStringLiteral("popup-%1-%2").arg(QLatin1String(popup.name), rawValue(chosen))));
            // Drawn in it: beside the rows' words, at the right, lies its background.
            const QColor edge = drawn.pixelColor(drawn.width() - 6, drawn.height() / 2);
            EXPECT_EQ(dark, edge.lightness() < 128) << edge.name().toStdString();
            shown->hide();
        }
    }
}

} // namespace
