// The composed table screen while its window is resized fast, with its layers and seats animated:
// the layers are placed for the last size at once and the seats are never cut as they grow.

#include "stepped_animations.h"
#include "table/panel/action_panel.h"
#include "table/seat_state.h"
#include "table_geometry_fixture.h"
#include "test_support.h"
#include "ui/lobby/lobby_images.h"
#include "ui/lobby/resized_pictures.h"

#include <QAnimationDriver>
#include <QThread>
#include <QThreadPool>

#include <condition_variable>
#include <mutex>

using TestingSupport::settle;
using TestingSupport::waitUntil;

namespace {

using namespace TableLooks;

// The screen's pictures, read through a test loader: each a plain picture. A read on
// a worker thread waits while the reads are held; a read on the UI thread is counted, and never
// waits (it would hold up every frame).
class PictureReads
{
public:
    PictureReads()
    {
        LobbyImages::setLoader([this](const QString &path) { return read(path); });
    }
    ~PictureReads()
    {
        letGo();
        ResizedPictures::workers().waitForDone();
        LobbyImages::setLoader({});
    }
    PictureReads(const PictureReads &) = delete;
    PictureReads &operator=(const PictureReads &) = delete;

    void hold()
    {
        std::lock_guard lock(m_mutex);
        m_held = true;
    }
    void letGo()
    {
        {
            std::lock_guard lock(m_mutex);
            m_held = false;
        }
        m_changed.notify_all();
    }
    // Lets every read under way end and hands over what it made.
    void settle()
    {
        ResizedPictures::workers().waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    int onUiThread()
    {
        std::lock_guard lock(m_mutex);
        return m_onUiThread;
    }
    std::map<QString, int> onWorkers()
    {
        std::lock_guard lock(m_mutex);
        return m_onWorkers;
    }
    void forget()
    {
        std::lock_guard lock(m_mutex);
        m_onUiThread = 0;
        m_onWorkers.clear();
    }

private:
    QImage read(const QString &path)
    {
        {
            std::unique_lock lock(m_mutex);
            if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
                ++m_onUiThread;
            } else {
                ++m_onWorkers[path];
                m_changed.wait(lock, [this] { return !m_held; });
            }
        }
        QImage picture(800, 600, QImage::Format_RGB32);
        picture.fill(QColor(0xC8, 0x1E, 0x96));
        return picture;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    int m_onUiThread = 0;
    std::map<QString, int> m_onWorkers;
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
    settle();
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

// A dozen sizes, each drawn as a window system has the program draw it, wide and narrow, while the
// table's pictures take for ever to scale: no frame waits for a picture. Every frame, the one at the
// last size among them, is drawn at once with the action panel in its place (the picture at hand
// stretched over the window); the pictures are scaled on a worker, for the last size, and the sizes
// in between are skipped.
TEST_F(TableGeometryTest, FramesOfAFastRunOfResizesWaitForNoPicture)
{
    const TableCase &c = kTables[0];
    ASSERT_TRUE(open(c, QSize(1280, 720)));
    ASSERT_TRUE(dealToOwnTurn(c));
    PictureReads reads;
    // Both backgrounds drawn once, the narrow one and the wide one.
    for (const QSize size : {QSize(420, 800), QSize(1280, 720)}) {
        screen->resize(size);
        QCoreApplication::processEvents();
        screen->repaint();
        reads.settle();
    }
    ActionPanel *panel = screen->actionPanel();
    ASSERT_TRUE(panel->isVisible());

    reads.hold();
    reads.forget();
    const QSize sizes[] = {QSize(1920, 1080), QSize(1000, 560), QSize(420, 800),  QSize(1366, 768),
                           QSize(853, 480),   QSize(600, 900),  QSize(1280, 720), QSize(420, 560),
                           QSize(1600, 900),  QSize(960, 540),  QSize(700, 700),  QSize(1200, 700)};
    for (const QSize size : sizes) {
        screen->resize(size);
        QCoreApplication::processEvents();
        screen->repaint();
    }
    EXPECT_EQ(reads.onUiThread(), 0) << "frames waited for a picture to be read and scaled";
    const QSize last(1200, 700);
    ASSERT_EQ(screen->size(), last);
    const QRect sheet = panel->geometry();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(sheet.bottom(), last.height() - 1) << text(sheet).toStdString();
    EXPECT_EQ(sheet.left(), (last.width() - sheet.width()) / 2) << text(sheet).toStdString();
    picture(QStringLiteral("resized_before_pictures"));

    // Let go, the pictures come for the last size, and the one asked for before it is its only
    // forerunner.
    reads.letGo();
    reads.settle();
    reads.settle();
    for (const auto &[path, count] : reads.onWorkers())
        EXPECT_LE(count, 2) << path.toStdString() << " was scaled for sizes in between";
    const std::map<QString, int> made = reads.onWorkers();
    EXPECT_FALSE(made.empty());
    screen->repaint();
    reads.settle();
    EXPECT_EQ(reads.onWorkers(), made) << "the picture for the last size did not stay";
    EXPECT_EQ(reads.onUiThread(), 0);
}

} // namespace
