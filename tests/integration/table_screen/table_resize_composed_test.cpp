// The composed table screen while its window is resized fast, with its layers and seats animated:
// the layers are placed for the last size at once and the seats are never cut as they grow.

#include "table/panel/action_panel.h"
#include "table/seat_state.h"
#include "table_geometry_fixture.h"
#include "test_support.h"

#include <QAnimationDriver>

using TestingSupport::pump;
using TestingSupport::waitUntil;

namespace {

using namespace TableLooks;

// Animations that run only when the test moves them on, a frame at a time.
class SteppedAnimations : public QAnimationDriver
{
public:
    SteppedAnimations() { install(); }
    ~SteppedAnimations() override { uninstall(); }
    SteppedAnimations(const SteppedAnimations &) = delete;
    SteppedAnimations &operator=(const SteppedAnimations &) = delete;

    void step(int ms)
    {
        m_elapsed += ms;
        advance();
        QCoreApplication::sendPostedEvents();
    }
    qint64 elapsed() const override { return m_elapsed; }

private:
    qint64 m_elapsed = 0;
};

// A dozen sizes in a moment, as a window is dragged without a window manager, on a screen whose
// layers slide and whose seats grow and shrink: right after the last size, before any frame, the
// action panel and the clock bar are where that size puts them; as the seats finish growing, the
// table places them at every step, so none is cut.
TEST_F(TableGeometryTest, AFastRunOfResizesIsFollowedAtOnce)
{
    SteppedAnimations frames;
    SeatState::setAnimationsEnabled(true);
    struct Restore
    {
        ~Restore() { SeatState::setAnimationsEnabled(false); }
    } restore;
    const TableCase &c = kTables[0];
    ASSERT_TRUE(open(c, QSize(1280, 720)));
    screen->setAnimationsEnabled(true);
    ASSERT_TRUE(dealToOwnTurn(c));
    for (int i = 0; i < 40; ++i)
        frames.step(16);
    pump(20);
    ActionPanel *panel = screen->actionPanel();
    ASSERT_TRUE(panel->isVisible());

    const QSize sizes[] = {QSize(1920, 1080), QSize(1000, 560), QSize(420, 800),  QSize(1366, 768),
                           QSize(853, 480),   QSize(600, 900),  QSize(1280, 720), QSize(420, 560),
                           QSize(1600, 900),  QSize(960, 540),  QSize(700, 700),  QSize(420, 800)};
    for (const QSize size : sizes) {
        screen->resize(size);
        QCoreApplication::processEvents();
        frames.step(80);
    }
    // The last size has come (one pass of the event loop), and no frame since.
    const QSize last(420, 800);
    ASSERT_EQ(screen->size(), last);
    const int top = screen->appBar() && screen->appBar()->isVisible() ? screen->appBar()->height() : 0;
    const QRect clock = screen->clockBar()->geometry();
    EXPECT_TRUE(screen->clockBar()->isVisible());
    EXPECT_EQ(clock.top(), top) << text(clock).toStdString();
    EXPECT_EQ(clock.width(), last.width()) << text(clock).toStdString();
    const QRect sheet = panel->geometry();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(sheet.left(), 0) << text(sheet).toStdString();
    EXPECT_EQ(sheet.width(), last.width()) << text(sheet).toStdString();
    EXPECT_EQ(sheet.bottom(), last.height() - 1) << text(sheet).toStdString();
    EXPECT_GT(sheet.top(), clock.bottom()) << text(sheet).toStdString() << " under " << text(clock).toStdString();
    picture(QStringLiteral("resized_at_once"));

    // The seats grow to their narrow size over their animation; the table places them at the size
    // of every step.
    for (int i = 0; i < 20; ++i) {
        frames.step(16);
        for (int n : c.seats) {
            SeatState *s = screen->seatWidget(n);
            if (s->isVisible() && s->size() != s->sizeHint())
                ADD_FAILURE() << "frame " << i << ": seat " << n << " is placed at " << s->width() << "x" << s->height()
                              << ", drawn at " << s->sizeHint().width() << "x" << s->sizeHint().height();
        }
        if (HasFailure())
            break;
    }
    const std::map<int, QRect> cards = seatCards();
    for (auto a = cards.begin(); a != cards.end(); ++a)
        EXPECT_TRUE(screen->rect().contains(a->second)) << "seat " << a->first << " leaves the window";
    picture(QStringLiteral("resized_settled"));
}

} // namespace
