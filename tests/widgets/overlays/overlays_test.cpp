// The shared overlays: the in-window dialog with its barrier and outside-click rule, the bottom
// sheet, and the screen stack's pages opened for a result, also awaited by a coroutine.
#include "platform/callback_task.h"
#include "test_support.h"
#include "ui/bottom_sheet.h"
#include "ui/navigation_stack.h"
#include "ui/overlay_dialog.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void flush()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void clickAt(QWidget *widget, QPointF at)
{
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

void escape(QWidget *widget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// What a coroutine that awaits a page opened for a result comes back with.
struct Awaited
{
    bool ended = false;
    QVariant result;
};

QCoro::Task<> awaitPage(NavigationStack *stack, QWidget *page, Awaited *out,
                        std::function<void(QVariant)> *keptAnswer = nullptr)
{
    std::function<void(std::function<void(QVariant)>)> open = [stack, page,
                                                               keptAnswer](std::function<void(QVariant)> answer) {
        if (keptAnswer)
            *keptAnswer = answer;
        stack->pushForResult(page, [answer](const QVariant &v) { answer(v); });
    };
    out->result = co_await CallbackTask::await<QVariant>(std::move(open), QStringLiteral("gone"));
    out->ended = true;
}

class OverlaysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(600, 500);
        auto *layout = new QVBoxLayout(&window);
        stack = new NavigationStack(&window);
        layout->addWidget(stack);
        home = new QLabel(QStringLiteral("home"));
        stack->push(home);
        window.show();
        flush();
    }

    QWidget window;
    NavigationStack *stack = nullptr;
    QWidget *home = nullptr;
};

TEST_F(OverlaysTest, ADialogsBarrierAndOutsideClickRuleAreItsOwn)
{
    struct Case
    {
        bool dismissible;
        double opacity;
    };
    QImage bare(window.size(), QImage::Format_ARGB32);
    window.render(&bare);
    const int base = bare.pixelColor(3, 3).red();
    for (const Case c : {Case{true, 0.62}, Case{false, 0.3}}) {
        std::optional<int> answer;
        OverlayDialog::Options options;
        options.dismissible = c.dismissible;
        options.barrierColor = Qt::black;
        options.barrierOpacity = c.opacity;
        OverlayDialog *dialog =
            OverlayDialog::open(home, QStringLiteral("Title"), QStringLiteral("Text"), nullptr,
                                {{QStringLiteral("OK"), 7, false, true}}, options, [&](int a) { answer = a; });
        flush();
        EXPECT_EQ(OverlayDialog::openOver(home), dialog);
        // The barrier: black at the given opacity over the window.
        QImage shot(window.size(), QImage::Format_ARGB32);
        window.render(&shot);
        const int expected = int(std::lround(base * (1 - c.opacity)));
        EXPECT_NEAR(shot.pixelColor(3, 3).red(), expected, 3);

        clickAt(dialog, QPointF(3, 3));
        escape(dialog);
        flush();
        if (c.dismissible) {
            EXPECT_EQ(answer, OverlayDialog::kDismissed);
        } else {
            EXPECT_FALSE(answer.has_value());
            dialog->button(QStringLiteral("OK"))->click();
            EXPECT_EQ(answer, 7);
        }
        flush();
        EXPECT_EQ(OverlayDialog::openOver(home), nullptr);
    }
}

// What an open dialog or sheet covers cannot be used until the last overlay over it has closed, in
// whichever order they close; a control its owner disabled stays disabled, and a part of the window
// added over the overlays is not covered.
TEST_F(OverlaysTest, WhatAnOverlayCoversIsUsableAgainOnceTheLastOneCloses)
{
    auto *button = new QPushButton(QStringLiteral("Open"));
    auto *off = new QPushButton(QStringLiteral("Off"));
    off->setEnabled(false);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->addWidget(button);
    column->addWidget(off);
    stack->push(page);
    auto *loose = new QPushButton(QStringLiteral("Loose"), &window); // a direct child the owner disabled
    loose->setEnabled(false);
    flush();

    std::optional<int> answer;
    OverlayDialog *first = OverlayDialog::open(page, QStringLiteral("First"), QStringLiteral("Text"), nullptr,
                                               {{QStringLiteral("OK"), 1}}, false, [&](int a) { answer = a; });
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(first->button(QStringLiteral("OK"))->isEnabled());
    auto *content = new QPushButton(QStringLiteral("In the sheet"));
    BottomSheet *sheet = BottomSheet::open(page, content, BottomSheet::Options(), [] {});
    EXPECT_TRUE(content->isEnabled());
    EXPECT_FALSE(first->button(QStringLiteral("OK"))->isEnabled()) << "the sheet covers the dialog";
    auto *later = new QPushButton(QStringLiteral("Later"), &window);
    later->show();
    later->raise();
    EXPECT_TRUE(later->isEnabled());

    // The first closes while the sheet is still open: what the sheet covers stays covered.
    first->answer(1);
    flush();
    EXPECT_EQ(answer, 1);
    EXPECT_FALSE(button->isEnabled());
    sheet->dismiss();
    flush();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(off->isEnabled());
    EXPECT_FALSE(loose->isEnabled());
    EXPECT_TRUE(later->isEnabled());
    EXPECT_TRUE(stack->isEnabled());
}

TEST_F(OverlaysTest, ACardBuiltByTheCallerAnswersThroughTheDialog)
{
    auto *card = new QFrame;
    auto *layout = new QVBoxLayout(card);
    auto *yes = new QPushButton(QStringLiteral("Yes"), card);
    layout->addWidget(yes);
    std::optional<int> answer;
    OverlayDialog::Options options;
    options.maxCardWidth = 200;
    OverlayDialog *dialog = OverlayDialog::openCard(home, card, options, [&](int a) { answer = a; });
    dialog->addButton(yes);
    QObject::connect(yes, &QPushButton::clicked, dialog, [dialog] { dialog->answer(1); });
    flush();
    EXPECT_LE(card->width(), 200);
    EXPECT_EQ(dialog->button(QStringLiteral("Yes")), yes);
    yes->click();
    yes->click();
    EXPECT_EQ(answer, 1);
}

TEST_F(OverlaysTest, TheSheetRisesFromTheBottomAndClosesOnce)
{
    auto *content = new QLabel(QStringLiteral("a very tall sheet"));
    content->setMinimumHeight(2000);
    int closings = 0;
    BottomSheet *sheet = BottomSheet::open(home, content, {}, [&] { ++closings; });
    flush();
    EXPECT_EQ(BottomSheet::openOver(home), sheet);
    // Capped at 88 % of the window's height, at its bottom.
    EXPECT_EQ(sheet->panelGeometry().height(), int(window.height() * 0.88));
    EXPECT_EQ(sheet->panelGeometry().bottom(), window.height() - 1);
    window.resize(900, 700);
    flush();
    EXPECT_EQ(sheet->panelGeometry().height(), int(700 * 0.88));
    EXPECT_LE(sheet->panelGeometry().width(), 640);
    escape(content);
    sheet->dismiss();
    flush();
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(BottomSheet::openOver(home), nullptr);
}

TEST_F(OverlaysTest, ASheetWhoseScreenOrWindowGoesClosesOnce)
{
    // The screen that opened it goes: the sheet closes with it.
    auto *screen = new QLabel(QStringLiteral("table"));
    stack->push(screen);
    int closings = 0;
    QPointer<BottomSheet> sheet =
        BottomSheet::open(screen, new QLabel(QStringLiteral("sheet")), {}, [&] { ++closings; });
    delete screen;
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(BottomSheet::openOver(home), nullptr);
    flush();
    EXPECT_TRUE(sheet.isNull());
    EXPECT_EQ(closings, 1);

    // Taken down with its window before it closed: told all the same, once.
    auto *other = new QWidget;
    other->resize(400, 300);
    int told = 0;
    BottomSheet::open(other, new QLabel(QStringLiteral("sheet")), {}, [&] { ++told; });
    delete other;
    EXPECT_EQ(told, 1);
}

TEST_F(OverlaysTest, APageOpenedForAResultTellsItsOpenerOnce)
{
    std::vector<QVariant> told;
    auto *first = new QLabel(QStringLiteral("first"));
    stack->pushForResult(first, [&](const QVariant &v) { told.push_back(v); });
    EXPECT_EQ(stack->top(), first);
    EXPECT_TRUE(NavigationStack::popPageWithResult(first, QStringLiteral("logout")));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].toString(), QStringLiteral("logout"));
    EXPECT_EQ(stack->top(), home);
    // The home page is never popped.
    EXPECT_FALSE(NavigationStack::popPageWithResult(home, 1));

    // Back gives no result.
    auto *second = new QLabel(QStringLiteral("second"));
    stack->pushForResult(second, [&](const QVariant &v) { told.push_back(v); });
    stack->pop();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_FALSE(told[1].isValid());

    // A page under another one cannot close itself; replacing every page tells the opener none.
    auto *third = new QLabel(QStringLiteral("third"));
    stack->pushForResult(third, [&](const QVariant &v) { told.push_back(v); });
    stack->push(new QLabel(QStringLiteral("over it")));
    EXPECT_FALSE(NavigationStack::popPageWithResult(third, 3));
    auto *fresh = new QLabel(QStringLiteral("fresh home"));
    stack->resetTo(fresh);
    ASSERT_EQ(told.size(), 3u);
    EXPECT_FALSE(told[2].isValid());
    EXPECT_EQ(stack->top(), fresh);
    flush();
}

// Whatever closes a sheet, a dialog or a page, the keyboard focus goes back to the control that
// opened it; where that control is gone, to the first control of what lies under.
TEST_F(OverlaysTest, WhatClosesGivesTheFocusBackToItsOpener)
{
    auto *table = new QWidget;
    auto *row = new QVBoxLayout(table);
    auto *first = new QPushButton(QStringLiteral("first"), table);
    auto *opener = new QPushButton(QStringLiteral("opener"), table);
    row->addWidget(first);
    row->addWidget(opener);
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    stack->push(table);
    flush();
    // A page that comes takes the focus to its first control.
    EXPECT_EQ(QApplication::focusWidget(), first);

    const auto withButton = [](const QString &name) {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->addWidget(new QPushButton(name, content));
        return content;
    };
    const auto pressEscape = [] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
    };
    struct Case
    {
        const char *name;
        std::function<QWidget *()> open;
        std::function<void(QWidget *)> close;
    };
    const Case cases[] = {
        {"sheet, Escape", [&] { return BottomSheet::open(table, withButton("in sheet"), {}, {}); },
         [&](QWidget *) { pressEscape(); }},
        {"sheet, dismissed", [&] { return BottomSheet::open(table, withButton("in sheet"), {}, {}); },
         [](QWidget *w) { static_cast<BottomSheet *>(w)->dismiss(); }},
        {"dialog, Escape",
         [&] {
             return OverlayDialog::open(table, QStringLiteral("Leave?"), QStringLiteral("Sure?"), nullptr,
                                        {{QStringLiteral("Cancel"), 0}, {QStringLiteral("Leave"), 1}}, true, {});
         },
         [&](QWidget *) { pressEscape(); }},
        {"dialog, answered",
         [&] {
             return OverlayDialog::open(table, QStringLiteral("Leave?"), QStringLiteral("Sure?"), nullptr,
                                        {{QStringLiteral("Cancel"), 0}}, false, {});
         },
         [](QWidget *w) { static_cast<OverlayDialog *>(w)->button(QStringLiteral("Cancel"))->click(); }},
        {"page, popped",
         [&] {
             QWidget *page = withButton("on page");
             stack->push(page);
             return page;
         },
         [&](QWidget *) { stack->pop(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        opener->setFocus();
        QWidget *overlay = c.open();
        flush();
        ASSERT_TRUE(overlay->isAncestorOf(QApplication::focusWidget()));
        c.close(overlay);
        flush();
        EXPECT_EQ(QApplication::focusWidget(), opener);
    }

    // The opener went while the sheet was open: the first control under the sheet.
    opener->setFocus();
    BottomSheet *sheet = BottomSheet::open(table, withButton("in sheet"), {}, {});
    delete opener;
    sheet->dismiss();
    flush();
    EXPECT_EQ(QApplication::focusWidget(), first);
    // Opened with nothing focused over another dialog: the focus goes to the dialog still open,
    // not to the controls it covers.
    OverlayDialog *under = OverlayDialog::open(table, QStringLiteral("Under"), QStringLiteral("Text"), nullptr,
                                               {{QStringLiteral("Stay"), 0}}, false, {});
    QWidget *stay = under->button(QStringLiteral("Stay"));
    ASSERT_EQ(QApplication::focusWidget(), stay);
    stay->clearFocus();
    OverlayDialog *over = OverlayDialog::open(table, QStringLiteral("Over"), QStringLiteral("Text"), nullptr,
                                              {{QStringLiteral("OK"), 0}}, true, {});
    over->answer(OverlayDialog::kDismissed);
    flush();
    EXPECT_EQ(QApplication::focusWidget(), stay);
    under->answer(0);
    flush();
}

TEST_F(OverlaysTest, ACoroutineAwaitingAPageEndsOnceWhateverBecomesOfThePage)
{
    // Closed with a result.
    Awaited closed;
    auto *page = new QLabel(QStringLiteral("profile"));
    std::function<void(QVariant)> kept;
    awaitPage(stack, page, &closed, &kept);
    EXPECT_TRUE(NavigationStack::popPageWithResult(page, 7));
    flush();
    ASSERT_TRUE(closed.ended);
    EXPECT_EQ(closed.result.toInt(), 7);
    // A late answer, or dropping the last copy of the answer, changes nothing.
    kept(8);
    kept = nullptr;
    flush();
    EXPECT_EQ(closed.result.toInt(), 7);

    // Deleted by someone else, or gone with the window's screen stack: the coroutine ends with the
    // answer for none.
    Awaited deleted;
    auto *other = new QLabel(QStringLiteral("sheet"));
    awaitPage(stack, other, &deleted);
    delete other;
    flush();
    EXPECT_TRUE(deleted.ended);
    EXPECT_EQ(deleted.result.toString(), QStringLiteral("gone"));

    Awaited withWindow;
    awaitPage(stack, new QLabel(QStringLiteral("table")), &withWindow);
    delete stack;
    stack = nullptr;
    EXPECT_FALSE(withWindow.ended) << "told from the event loop, not from inside the stack's destructor";
    flush();
    EXPECT_TRUE(withWindow.ended);
    EXPECT_EQ(withWindow.result.toString(), QStringLiteral("gone"));
}

} // namespace
