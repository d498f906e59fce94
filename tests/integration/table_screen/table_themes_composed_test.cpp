// The public theme selector on the composed table screen: each of its options is chosen by every
// way of pressing it, by a screen reader, the keyboard and the mouse.

#include "engine/public_table_view.h"
#include "table/public_table_controls.h"
#include "table_geometry_fixture.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QAccessible>

using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

using namespace TableLooks;

// The option buttons of the public theme selector that a screen reader finds checked.
QStringList chosenOptions(PublicThemeSelector *selector)
{
    QStringList out;
    for (QAbstractButton *b : selector->optionButtons())
        if (accessible(b)->state().checked)
            out << accessible(b)->text(QAccessible::Name);
    return out;
}

// Every option of the public theme selector is chosen by every way of pressing it: each action a
// screen reader is offered ("Press", "Toggle"), the keyboard and the mouse; one option at a time
// shows as chosen. On a wide screen the selector carries its caption "TABLE".
TEST_F(TableGeometryTest, EveryThemeOptionIsChosenByEveryWayOfPressingIt)
{
    const TableCase &c = kTables[3]; // a face table: Sunset, Tropical, Green, Noir
    ASSERT_TRUE(open(c, QSize(420, 800)));
    PublicThemeSelector *selector = screen->publicView()->themeSelector();
    ASSERT_EQ(selector->optionButtons().size(), 4);
    const TableThemeMode modes[] = {TableThemeMode::sunset, TableThemeMode::responsive, TableThemeMode::classicGreen,
                                    TableThemeMode::classicDark};
    int tried = 0;
    for (int i = 0; i < 4; ++i) {
        const QString name = accessible(selector->optionButtons()[i])->text(QAccessible::Name);
        QStringList ways = accessible(selector->optionButtons()[i])->actionInterface()->actionNames();
        ways.removeAll(QAccessibleActionInterface::setFocusAction());
        ways << QStringLiteral("key") << QStringLiteral("click");
        for (const QString &way : std::as_const(ways)) {
            SCOPED_TRACE((name + QStringLiteral(" by ") + way).toStdString());
            // Start from another option.
            screen->_setTableThemeMode(modes[(i + 1) % 4]);
            ASSERT_TRUE(waitUntil(
                [&] { return chosenOptions(selector).size() == 1 && !chosenOptions(selector).contains(name); }));
            QAbstractButton *option = selector->optionButtons()[i];
            if (way == QLatin1String("key")) {
                option->setFocus();
                sendKey(option, Qt::Key_Space);
            } else if (way == QLatin1String("click")) {
                Composed::ComposedTable::click(option);
            } else {
                accessible(option)->actionInterface()->doAction(way);
            }
            EXPECT_TRUE(waitUntil([&] { return screen->tableThemeMode() == modes[i]; })) << "not chosen";
            EXPECT_EQ(chosenOptions(selector).join(QStringLiteral(", ")).toStdString(), name.toStdString());
            ++tried;
        }
    }
    EXPECT_GE(tried, 4 * 3);

    // Wide: "TABLE" and the two picture sets.
    screen->resize(1280, 720);
    ASSERT_TRUE(waitUntil([&] { return selector->caption() == QStringLiteral("TABLE"); }));
    ASSERT_EQ(selector->optionButtons().size(), 2);
    ASSERT_TRUE(waitUntil([&] { return selector->optionButtons()[1]->isVisible(); }));
    picture(QStringLiteral("theme_selector_wide"));
    for (int i = 0; i < 2; ++i) {
        QAbstractButton *option = selector->optionButtons()[i];
        const WideTableTheme wanted = i == 0 ? WideTableTheme::Classic : WideTableTheme::Mountain;
        screen->_setWideTableTheme(i == 0 ? WideTableTheme::Mountain : WideTableTheme::Classic);
        ASSERT_TRUE(waitUntil([&] { return !selector->optionButtons()[i]->isChecked(); }));
        option = selector->optionButtons()[i];
        accessible(option)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_TRUE(waitUntil([&] { return screen->wideTableTheme() == wanted; }));
        EXPECT_EQ(chosenOptions(selector).size(), 1);
    }
}

} // namespace
