// The top notices, on the offscreen platform, timed by a manual clock.
#include "manual_clock.h"
#include "test_support.h"
#include "ui/globals.h"
#include "ui/top_notice.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

class NoticeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A 700 by 500 window whose layout holds one label, page, which tests pass as the notice's
        // context.
        window.resize(700, 500);
        auto *layout = new QVBoxLayout(&window);
        page = new QLabel(QStringLiteral("table"), &window);
        layout->addWidget(page);
        window.show();
    }
    void TearDown() override
    {
        Globals::_hideTopNotice();
        // Runs whatever the hide left pending so nothing from this test is still queued when the
        // window goes.
        flush();
    }

    static void flush()
    {
        // Posted events first, then deferred deletions explicitly, so a notice that was hidden or
        // replaced is actually removed before the next check.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    int noticesOnScreen() const
    {
        int n = 0;
        // Only visible notices among the window's children count, so a hidden one awaiting
        // deletion is left out.
        for (TopNotice *t : window.findChildren<TopNotice *>())
            n += t->isVisible() ? 1 : 0;
        return n;
    }

    static void tap(QWidget *w)
    {
        // At the horizontal middle, 4 pixels below the widget's top edge.
        const QPointF at(w->width() / 2.0, 4);
        QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }

    // Notice timers run on this manual clock, moved forward only by advance().
    ScopedManualClock time;
    QWidget window;
    QLabel *page = nullptr;
};

TEST_F(NoticeTest, OneAtATimeAndAReplacedNoticesTimerLeavesTheNewerOne)
{
    Globals::showSnackBarFun(page, 3, QStringLiteral("First"));
    TopNotice *first = Globals::currentNotice();
    ASSERT_TRUE(first);
    time.clock.advance(500);
    Globals::showSnackBarFun(page, 3, QStringLiteral("Second"));
    flush();
    TopNotice *second = Globals::currentNotice();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->message(), QStringLiteral("Second"));
    EXPECT_EQ(noticesOnScreen(), 1);

    // The first shows at 0 ms for 3 s and the second at 500 ms; at 3100 ms the first's timer has
    // fired but must leave the second, which goes at 3500 ms.
    time.clock.advance(2600); // the first one's 3 s are over
    flush();
    ASSERT_EQ(Globals::currentNotice(), second);
    EXPECT_TRUE(second->isVisible());
    time.clock.advance(400); // and now the second's
    flush();
    EXPECT_EQ(Globals::currentNotice(), nullptr);
    EXPECT_EQ(noticesOnScreen(), 0);
}

TEST_F(NoticeTest, ATapRemovesItAndItsTimerLaterDoesNothing)
{
    Globals::showSnackBarFun(page, 4, QStringLiteral("Tap me"));
    tap(Globals::currentNotice());
    flush();
    EXPECT_EQ(Globals::currentNotice(), nullptr);
    Globals::showSnackBarFun(page, 10, QStringLiteral("Later"));
    // The tap removed the first notice at once; at 4500 ms its 4 s timer has passed, yet "Later"
    // with its 10 s stays.
    time.clock.advance(4500);
    flush();
    ASSERT_TRUE(Globals::currentNotice());
    EXPECT_EQ(Globals::currentNotice()->message(), QStringLiteral("Later"));
}

TEST_F(NoticeTest, WidthAndTopFollowTheWindow)
{
    struct Size
    {
        int width;
        int maxWidth;
        int top;
    };
    // Each case gives the window width, the widest the notice may be, and its expected top; the
    // notice must come within 40 pixels of that width and be centred, e.g. a 500-wide window
    // allows at most 468 with the top at 64.
    for (const Size s : {Size{700, 668, 24}, Size{500, 468, 64}, Size{1000, 480, 24}, Size{599, 567, 64}}) {
        SCOPED_TRACE(s.width);
        window.resize(s.width, 500);
        Globals::showSnackBarFun(page, 3, QStringLiteral("Game code not found."));
        TopNotice *n = Globals::currentNotice();
        ASSERT_TRUE(n);
        EXPECT_LE(n->width(), s.maxWidth);
        EXPECT_GT(n->width(), s.maxWidth - 40);
        EXPECT_EQ(n->y(), s.top);
        EXPECT_EQ(n->x() + n->width() / 2, s.width / 2); // centred
    }
    // A notice on screen follows a resize of its window.
    window.resize(500, 500);
    // Lets the notice handle the resize before it is measured.
    flush();
    EXPECT_EQ(Globals::currentNotice()->y(), 64);
    EXPECT_LE(Globals::currentNotice()->width(), 468);
}

TEST_F(NoticeTest, LongTextScrollsInsideACappedCardAndStaysPlain)
{
    QString text = QStringLiteral("<b>Server says</b> ");
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("This game session does no longer exist, please leave and create a new game. ");
    Globals::showSnackBarFun(page, 4, text);
    TopNotice *n = Globals::currentNotice();
    ASSERT_TRUE(n);
    // The card is capped at 45% of the 500-pixel window, 225 pixels, and the rest of the text
    // scrolls.
    EXPECT_LE(n->height(), static_cast<int>(500 * 0.45));
    EXPECT_GT(n->scrollArea()->verticalScrollBar()->maximum(), 0);
    auto *label = n->findChild<QLabel *>(QStringLiteral("noticeMessage"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // The <b> tags stay as literal characters, both in the label and in the accessible
    // description.
    EXPECT_EQ(label->text(), text);
    EXPECT_EQ(n->accessibleDescription(), text);
}

TEST_F(NoticeTest, ActionButtonRemovesTheNoticeFirstThenRunsTheAction)
{
    bool ran = false;
    bool goneWhenRun = false;
    Globals::showSnackBarWithAction(page, 25, QStringLiteral("Your game is ready."), QStringLiteral("Game settings"),
                                    QStringLiteral("Tap Game settings to configure now, or dismiss to keep defaults."),
                                    [&] {
                                        ran = true;
                                        goneWhenRun = Globals::currentNotice() == nullptr;
                                    });
    TopNotice *n = Globals::currentNotice();
    ASSERT_TRUE(n && n->actionButton());
    EXPECT_EQ(n->actionButton()->text(), QStringLiteral("Game settings"));
    EXPECT_LE(n->height(), 250);
    n->actionButton()->click();
    // The callback saw no current notice, so the notice was gone before the action ran.
    EXPECT_TRUE(ran);
    EXPECT_TRUE(goneWhenRun);

    ran = false;
    Globals::showSnackBarWithAction(page, 25, QStringLiteral("Again"), QStringLiteral("Go"), QStringLiteral("hint"),
                                    [&] { ran = true; });
    // A tap dismisses the notice without running its action.
    tap(Globals::currentNotice());
    flush();
    EXPECT_EQ(Globals::currentNotice(), nullptr);
    EXPECT_FALSE(ran);
}

TEST_F(NoticeTest, AContextThatIsGoneDropsTheNotice)
{
    // A null context, or a QPointer cleared by deleting its object, shows no notice.
    Globals::showSnackBarFun(nullptr, 3, QStringLiteral("Nobody sees this"));
    EXPECT_EQ(Globals::currentNotice(), nullptr);
    auto *transient = new QLabel(&window);
    QPointer<QLabel> context(transient);
    delete transient;
    Globals::showSnackBarFun(context, 3, QStringLiteral("Nor this"));
    EXPECT_EQ(Globals::currentNotice(), nullptr);
}

TEST_F(NoticeTest, LooksLikeANotice)
{
    window.resize(700, 420);
    page->setStyleSheet(QStringLiteral("background: #0B3D24; color: white;"));
    Globals::showSnackBarFun(page, 3, QStringLiteral("Welcome to the game, good luck!"));
    // Pictures go to a folder under the system temp directory; only that each save succeeds is
    // checked, not what it shows.
    const QString dir = QDir::temp().filePath(QStringLiteral("felthaven-notices"));
    QDir().mkpath(dir);
    EXPECT_TRUE(window.grab().save(dir + QStringLiteral("/plain.png")));
    window.resize(500, 420);
    Globals::showSnackBarWithAction(
        page, 25,
        QStringLiteral("Your game is ready. Share this code with your friends: 482913. Take a seat and start "
                       "your game when you're ready. Do you want to configure the game right away or use "
                       "default settings?"),
        QStringLiteral("Game settings"),
        QStringLiteral("Tap Game settings to configure now, or dismiss to keep defaults."), [] {});
    EXPECT_TRUE(window.grab().save(dir + QStringLiteral("/action.png")));
    QString longText;
    for (int i = 0; i < 12; ++i)
        longText += QStringLiteral("Game was reset by <i>Bo</i>. ");
    Globals::showSnackBarFun(page, 3, longText);
    EXPECT_TRUE(window.grab().save(dir + QStringLiteral("/long.png")));
}

} // namespace
