// A six-seat face table as the running program builds it, with every camera live: what a video
// frame repaints, with the action panel up and after it has gone, and what a peer's flood of camera
// signalling costs the window.
#include "live_face_table.h"
#include "public/seat_face_tile.h"
#include "qt_print.h"
#include "table/panel/action_panel.h"
#include "table/seat_state.h"
#include "test_support.h"
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QPaintEvent>
#include <QPointer>

#include <functional>
#include <map>

using TestingSupport::waitUntil;
using Json = GameServerDouble::Json;

namespace {

// Every paint event the screen's widgets get while it is installed, with the region painted in the
// screen's coordinates.
class PaintLog : public QObject
{
public:
    explicit PaintLog(QWidget *screen)
        : m_screen(screen)
    {
        qApp->installEventFilter(this);
    }
    ~PaintLog() override { qApp->removeEventFilter(this); }

    struct Paint
    {
        QPointer<QWidget> widget;
        QRegion region;
    };
    QList<Paint> paints;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (m_screen->isAncestorOf(w))
                paints.append(
                    {w, static_cast<QPaintEvent *>(event)->region().translated(w->mapTo(m_screen, QPoint()))});
        }
        return false;
    }

private:
    QWidget *m_screen;
};

QString describe(const QWidget *w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QLatin1Char('#') + w->objectName();
    return name;
}

// Whether any pixel of `region` shows differently in the two pictures: one of its colours moved by
// more than the rounding of a blend (what shows through a layer that is all but opaque).
bool changedIn(const QImage &before, const QImage &after, const QRegion &region)
{
    constexpr int kRounding = 2;
    for (const QRect &r : region) {
        const QRect inside = r.intersected(before.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QRgb a = before.pixel(x, y);
                const QRgb b = after.pixel(x, y);
                if (std::abs(qRed(a) - qRed(b)) > kRounding || std::abs(qGreen(a) - qGreen(b)) > kRounding
                    || std::abs(qBlue(a) - qBlue(b)) > kRounding)
                    return true;
            }
    }
    return false;
}

// What rounds of video frames (a new frame on every live tile) repainted: the widgets painted where
// nothing on the screen changed, and how often each tile was painted.
struct Repaints
{
    QStringList needless;
    std::map<QString, int> tiles; // by player

    int ofTile(const QString &player) const
    {
        const auto it = tiles.find(player);
        return it == tiles.end() ? 0 : it->second;
    }
};

Repaints repaintsOfFrames(LiveFaceTable &table, int rounds)
{
    Repaints out;
    std::map<QString, int> needless;
    QWidget *screen = table.screen.get();
    for (int n = 1; n <= rounds; ++n) {
        const QImage before = screen->grab().toImage();
        QList<PaintLog::Paint> paints;
        {
            PaintLog log(screen);
            table.showFrameEverywhere(n);
            TestingSupport::settle();
            paints = log.paints;
        }
        const QImage after = screen->grab().toImage();
        for (const PaintLog::Paint &paint : paints) {
            if (!paint.widget)
                continue;
            if (auto *tile = qobject_cast<SeatFaceTile *>(paint.widget.data()))
                ++out.tiles[tile->playerName()];
            if (!changedIn(before, after, paint.region))
                ++needless[describe(paint.widget)];
        }
    }
    for (const auto &[name, count] : needless)
        out.needless << QStringLiteral("%1 ×%2").arg(name).arg(count);
    return out;
}

// Asks `read` again as soon as it has answered, each time in an event of its own.
class ScreenReader : public QObject
{
public:
    explicit ScreenReader(std::function<void()> read)
        : m_read(std::move(read))
    {
        ask();
    }
    void stop() { m_stopped = true; }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        if (!m_stopped) {
            m_read();
            ask();
        }
        return true;
    }

private:
    void ask() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }

    std::function<void()> m_read;
    bool m_stopped = false;
};

// Whether any part of the tile is on the screen, not under the panel's sheet.
bool tileShows(QWidget *tile, const ChipsTableState &screen, const ActionPanel *panel)
{
    const QRect at(tile->mapTo(&screen, QPoint(0, 0)), tile->size());
    QRegion shown(at);
    if (panel && panel->isVisible())
        shown -= QRect(panel->mapTo(&screen, QPoint(0, 0)), panel->size());
    return !shown.isEmpty();
}

// At a laptop's window, a short one (the sheet's corners over a tile) and a phone's.
class FaceTablePaint : public ::testing::TestWithParam<QSize>
{};

TEST_P(FaceTablePaint, AVideoFrameRepaintsItsTileAndNothingThatDidNotChange)
{
    const QSize size = GetParam();
    LiveFaceTable table;
    ASSERT_TRUE(table.open(size)) << table.error.toStdString();
    ASSERT_TRUE(table.dealToOwnTurn()) << table.error.toStdString();
    ActionPanel *panel = table.screen->actionPanel();
    ASSERT_TRUE(panel->isVisible());
    const QString sizeName = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    table.screen->grab().save(QDir::current().filePath(QStringLiteral("face_table_panel_up_%1.png").arg(sizeName)));

    // Some tiles lie under the panel.
    int covered = 0;
    for (SeatFaceTile *tile : table.liveTiles()) {
        const QRect at(tile->mapTo(table.screen.get(), QPoint(0, 0)), tile->size());
        covered += at.intersects(QRect(panel->mapTo(table.screen.get(), QPoint(0, 0)), panel->size())) ? 1 : 0;
    }
    EXPECT_GT(covered, 0) << "no tile lies under the panel: the table's layout changed";

    constexpr int kRounds = 3;
    const Repaints up = repaintsOfFrames(table, kRounds);
    EXPECT_TRUE(up.needless.isEmpty()) << "with the panel up, video frames repainted where nothing changed: "
                                       << up.needless.join(QStringLiteral(", ")).toStdString();
    for (SeatFaceTile *tile : table.liveTiles()) {
        const int painted = up.ofTile(tile->playerName());
        EXPECT_LE(painted, kRounds) << tile->playerName().toStdString();
        if (tileShows(tile, *table.screen, panel)) {
            EXPECT_EQ(painted, kRounds) << tile->playerName().toStdString() << "'s frames were not all shown";
        }
    }

    // Fold takes the panel down: the frames still repaint their tiles and nothing else.
    ASSERT_TRUE(table.foldFromPanel()) << table.error.toStdString();
    table.screen->grab().save(QDir::current().filePath(QStringLiteral("face_table_panel_down_%1.png").arg(sizeName)));
    const Repaints down = repaintsOfFrames(table, kRounds);
    EXPECT_TRUE(down.needless.isEmpty()) << "with the panel down, video frames repainted where nothing changed: "
                                         << down.needless.join(QStringLiteral(", ")).toStdString();
    for (SeatFaceTile *tile : table.liveTiles())
        EXPECT_EQ(down.ofTile(tile->playerName()), kRounds) << tile->playerName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sizes, FaceTablePaint, ::testing::Values(QSize(1280, 720), QSize(1280, 600), QSize(420, 800)),
                         [](const ::testing::TestParamInfo<QSize> &info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

TEST(FaceTableSignalling, AFloodOfCandidatesFromOnePeerIsBoundedAndTheWindowAnswers)
{
    LiveFaceTable table;
    ASSERT_TRUE(table.open(QSize(1280, 720), LiveFaceTable::LinkTime::system)) << table.error.toStdString();
    ASSERT_TRUE(table.dealToOwnTurn()) << table.error.toStdString();
    const auto bob = std::static_pointer_cast<FakeWebRtc::Peer>(table.camera->peerFor(QStringLiteral("Bob")));
    ASSERT_TRUE(bob);
    ASSERT_TRUE(bob->remoteSet) << "Bob never answered the own offer";
    const qsizetype before = bob->candidates.size();

    // Bob's client names a hundred thousand candidates for the connection he has with Ann.
    constexpr int kFlood = 100'000;
    const quint64 target = table.floodCandidates(QStringLiteral("Bob"), kFlood);

    // Meanwhile a screen reader reads the window over and over, one question as soon as the last is
    // answered (each comes as an event, as its questions over the bus do): each reading notes how
    // many frames the link had handed on by then.
    QList<quint64> readings;
    ScreenReader reader([&] {
        QStringList names;
        if (QAccessibleInterface *window = QAccessible::queryAccessibleInterface(table.screen.get())) {
            for (int i = 0; i < window->childCount(); ++i)
                if (QAccessibleInterface *child = window->child(i))
                    names << child->text(QAccessible::Name);
        }
        if (!names.isEmpty())
            readings.append(table.link->framesHandedOn());
    });
    ASSERT_TRUE(waitUntil([&] { return table.link->framesHandedOn() >= target; }, 120'000));
    reader.stop();
    ASSERT_TRUE(table.caughtUp());

    // What one peer could make the connection hold stays within the camera's bound, and the rest
    // was dropped with one line.
    EXPECT_LE(bob->candidates.size(), PublicTableCamera::kMaxCandidates);
    EXPECT_GT(bob->candidates.size(), before);
    EXPECT_EQ(table.cameraLog.filter(QStringLiteral("dropping")),
              QStringList{QStringLiteral("public camera: dropping ICE candidates from Bob over the limit")});
    // The others' cameras were left alone.
    EXPECT_EQ(table.camera->peerNames().size(), LiveFaceTable::kSeats.size() - 1);

    // The window was read again and again while the flood was worked through, in small turns: never
    // more than a small share of it between two readings.
    ASSERT_GE(readings.size(), 2);
    quint64 longest = 0;
    for (qsizetype i = 1; i < readings.size(); ++i)
        longest = std::max(longest, readings.at(i) - readings.at(i - 1));
    EXPECT_LT(longest, quint64(kFlood / 20)) << "frames handled between two readings of the window";
}

} // namespace
