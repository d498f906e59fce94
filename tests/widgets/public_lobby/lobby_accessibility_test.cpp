// The lobby's table tiles as a screen reader finds them while other pages cover the lobby: the
// About and Privacy Policy pages of the footer, the own profile page and the table screen.

#include "lobby_fixture.h"
#include "public/own_profile_page.h"
#include "public/public_table_list_view.h"
#include "ui/lobby/luxury_lobby_footer.h"
#include "ui/lobby/luxury_lobby_footer_link.h"
#include "ui/navigation_stack.h"

#include <QAccessible>
#include <QAccessibleInterface>

namespace LobbyTesting {
namespace {

using Table = PublicLobbyScript;

class LobbyAccessibility : public LobbyFixture
{
protected:
    // How many of the list's tiles a screen reader is told are showing.
    int showingTiles() const
    {
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(page->tableList());
        int showing = 0;
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface *tile = list->child(i);
            if (tile && !tile->state().invisible)
                ++showing;
        }
        return showing;
    }
};

TEST_F(LobbyAccessibility, TheTilesAreNotShowingWhileAnotherPageCoversTheLobby)
{
    serveOwnProfile(socialJson(QStringLiteral("ava"), QStringLiteral("Ava")));
    lobby.tables = Json::array({Table::table("PUB50", 50, 2), Table::table("PUB10", 10, 1)});
    open();
    ASSERT_TRUE(waitFor([&] { return page->tableList()->rowCount() == 2; }));
    ASSERT_EQ(showingTiles(), 2);
    auto *footer = page->findChild<LuxuryLobbyFooter *>();
    ASSERT_NE(footer, nullptr);

    struct Cover
    {
        const char *name;
        std::function<void()> open;
    };
    const Cover covers[] = {
        {"About", [&] { clickCentre(footer->aboutLink()); }},
        {"Privacy Policy", [&] { clickCentre(footer->privacyLink()); }},
        {"own profile", [&] { clickCentre(page->profileButton()); }},
        {"table screen", [&] { clickTile(1); }},
    };
    for (const Cover &cover : covers) {
        SCOPED_TRACE(cover.name);
        cover.open();
        ASSERT_TRUE(waitFor([&] { return stack->top() != page; }));
        flush();
        EXPECT_EQ(showingTiles(), 0);
        if (auto *profile = qobject_cast<OwnProfilePage *>(stack->top()))
            profile->finish(OwnProfileResult::none());
        else
            ASSERT_TRUE(NavigationStack::popPage(stack->top()));
        ASSERT_TRUE(waitFor([&] { return stack->top() == page; }));
        EXPECT_EQ(showingTiles(), 2);
    }
}

} // namespace
} // namespace LobbyTesting
