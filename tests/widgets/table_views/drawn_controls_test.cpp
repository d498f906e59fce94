#include "stepped_animations.h"
#include "table/public_table_controls.h"
#include "table/table_screen_controls.h"
#include "table_views_support.h"
#include "test_support.h"
#include "ui/paint_cache.h"
#include <gtest/gtest.h>

#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace TableViewsSupport;

namespace {

// The table screen's controls keep their last drawing; each must still show every change at once.
// A control is changed step by step and compared after each step with one made fresh and given the
// same steps.
struct ControlCase
{
    const char *name;
    std::function<std::unique_ptr<QWidget>()> make;
    std::vector<std::function<void(QWidget &)>> steps;
};

template <typename T>
T &as(QWidget &w)
{
    return static_cast<T &>(w);
}

// A picture whose every pixel is set: a bare QPixmap(w, h) holds whatever the memory held.
QPixmap filledPixmap(int side, const QColor &colour)
{
    QPixmap pixmap(side, side);
    pixmap.fill(colour);
    return pixmap;
}

QImage shown(QWidget &w)
{
    w.resize(w.sizeHint());
    return render(w);
}

TEST(DrawnControlsTest, AChangedControlDrawsWhatANewOneDraws)
{
    const std::vector<ControlCase> cases = {
        {"wide_theme_toggle",
         [] { return std::make_unique<WideThemeToggle>(WideThemeToggle::Size::compact); },
         {[](QWidget &w) { as<WideThemeToggle>(w).setTheme(WideTableTheme::Classic); },
          [](QWidget &w) { as<WideThemeToggle>(w).setTheme(WideTableTheme::Mountain); }}},
        {"table_theme_toggle",
         [] { return std::make_unique<TableThemeToggle>(); },
         {[](QWidget &w) { as<TableThemeToggle>(w).setMode(TableThemeMode::classicGreen); },
          [](QWidget &w) { as<TableThemeToggle>(w).setMode(TableThemeMode::classicDark); }}},
        {"mute_toggle",
         [] { return std::make_unique<MuteToggle>(MuteToggle::Size::Compact); },
         {[](QWidget &w) { as<MuteToggle>(w).setMuted(true); },
          [](QWidget &w) { as<MuteToggle>(w).setResponsiveAccent(false); }}},
        {"arrow_button",
         [] { return std::make_unique<ArrowButton>(ArrowButton::Direction::up, 30, true); },
         {[](QWidget &w) { as<ArrowButton>(w).setDown(true); },
          [](QWidget &w) { as<ArrowButton>(w).setAccent(QColor(0xF2, 0xC1, 0x4E)); }}},
        {"hole_cards",
         [] {
             auto control = std::make_unique<HoleCardsControl>();
             control->setCards({QStringLiteral("Ah"), QStringLiteral("Kh")}, false, false, false);
             return control;
         },
         {[](QWidget &w) {
              as<HoleCardsControl>(w).setCards({QStringLiteral("2c"), QStringLiteral("7d")}, false, false, false);
          },
          [](QWidget &w) {
              as<HoleCardsControl>(w).setCards({QStringLiteral("2c"), QStringLiteral("7d")}, true, false, true);
          }}},
        {"push_button",
         [] {
             auto button = std::make_unique<CachedPushButton>(QStringLiteral("Menu"));
             button->setStyleSheet(TableScreenStyle::pillButton(QColor(0x1F, 0x2A, 0x30), Qt::white));
             return button;
         },
         {[](QWidget &w) { as<QPushButton>(w).setText(QStringLiteral("Rejoin")); },
          [](QWidget &w) { as<QPushButton>(w).setIcon(QIcon(filledPixmap(16, QColor(0xF2, 0xC1, 0x4E)))); },
          [](QWidget &w) { w.setStyleSheet(TableScreenStyle::pillButton(QColor(0xC6, 0x28, 0x28), Qt::white)); }}},
    };
    for (const ControlCase &c : cases) {
        auto control = c.make();
        QImage before = shown(*control);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            c.steps[i](*control);
            const QImage after = shown(*control);
            // Drawn anew, not copied from the pictures the controls share.
            PaintCache::forgetShared();
            auto fresh = c.make();
            for (size_t j = 0; j <= i; ++j)
                c.steps[j](*fresh);
            EXPECT_EQ(after, shown(*fresh)) << c.name << " step " << i;
            EXPECT_NE(after, before) << c.name << " step " << i << " changed nothing";
            before = after;
        }
    }
}

TEST(DrawnControlsTest, TheThemeTogglesMoveOverTheirTimes)
{
    // Shown toggles move their knob and highlight over 180 and 220 ms; the values seen on the way
    // lie between the ends, and the move cannot end before its time. The animations' time is moved
    // on by the test, a frame of 10 ms at a time, so that a busy machine skips no frame.
    SteppedAnimations frames;
    struct Run
    {
        std::vector<double> seen;
        qint64 ms = 0;
    };
    auto follow = [&frames](const std::function<double()> &value, double target) {
        Run run;
        for (int frame = 0; frame < 1000 && std::abs(value() - target) >= 1e-9; ++frame) {
            frames.step(10);
            run.ms += 10;
            run.seen.push_back(value());
        }
        return run;
    };
    auto between = [](const Run &run, double a, double b) {
        return std::any_of(run.seen.begin(), run.seen.end(),
                           [&](double v) { return v > std::min(a, b) + 1e-6 && v < std::max(a, b) - 1e-6; });
    };

    WideThemeToggle wide(WideThemeToggle::Size::compact);
    wide.resize(wide.sizeHint());
    wide.show();
    EXPECT_EQ(wide.highlight(), 1.0);
    wide.setTheme(WideTableTheme::Classic);
    const Run slide = follow([&] { return wide.highlight(); }, 0.0);
    EXPECT_GE(slide.ms, 200);
    EXPECT_TRUE(between(slide, 1.0, 0.0));

    TableThemeToggle table;
    table.resize(table.sizeHint());
    table.show();
    table.setMode(TableThemeMode::classicGreen);
    const Run knob = follow([&] { return table.knob(); }, 0.5);
    EXPECT_GE(knob.ms, 160);
    EXPECT_TRUE(between(knob, 0.0, 0.5));
    EXPECT_EQ(table.teal(), 0.0);
    table.setMode(TableThemeMode::classicDark);
    const Run accent = follow([&] { return table.teal(); }, 1.0);
    EXPECT_TRUE(between(accent, 0.0, 1.0));
    EXPECT_EQ(table.knob(), 1.0);

    // Switched off, a change is drawn at once.
    TableScreenControls::setAnimationsEnabled(false);
    wide.setTheme(WideTableTheme::Mountain);
    EXPECT_EQ(wide.highlight(), 1.0);
    TableScreenControls::setAnimationsEnabled(true);
}

TEST(DrawnControlsTest, CacheDrawsOnlyWhenTheKeyOrTheSizeChanges)
{
    // A widget whose paintEvent goes through the cache, counting its drawings.
    struct Cached : QWidget
    {
        PaintCache cache;
        QByteArray key;
        QColor colour = Qt::red;
        int draws = 0;
        void paintEvent(QPaintEvent *) override
        {
            cache.paint(*this, key, [this](QPainter &p) {
                ++draws;
                p.fillRect(rect(), colour);
            });
        }
    } cached;
    cached.resize(40, 20);
    cached.key = "red";
    const QImage red = render(cached);
    render(cached);
    EXPECT_EQ(cached.draws, 1);
    cached.colour = Qt::blue;
    EXPECT_EQ(render(cached), red); // same key: the old drawing
    EXPECT_EQ(cached.draws, 1);
    cached.key = "blue";
    const QImage blue = render(cached);
    EXPECT_EQ(cached.draws, 2);
    EXPECT_NE(red, blue);
    cached.resize(41, 20);
    render(cached);
    EXPECT_EQ(cached.draws, 3);
}

TEST(DrawnControlsTest, SharedPicturesServeOnlyTheSameLookAtTheSameSize)
{
    // Widgets of one kind whose paintEvent goes through the shared pictures, counting their drawings.
    struct Shared : QWidget
    {
        PaintCache cache;
        QByteArray key;
        QColor colour = Qt::red;
        int draws = 0;
        void paintEvent(QPaintEvent *) override
        {
            cache.paintShared(*this, key, [this](QPainter &p) {
                ++draws;
                p.fillRect(rect(), colour);
            });
        }
    };
    struct OtherKind : Shared
    {};
    PaintCache::forgetShared();
    Shared first;
    Shared second;
    for (Shared *w : {&first, &second}) {
        w->resize(40, 20);
        w->key = "red";
    }
    const QImage red = render(first);
    EXPECT_EQ(render(second), red); // the same look: copied, not drawn
    EXPECT_EQ(first.draws + second.draws, 1);

    // A new look, a new size, another kind of widget: each drawn for itself.
    second.key = "blue";
    second.colour = Qt::blue;
    const QImage blue = render(second);
    EXPECT_EQ(second.draws, 1);
    EXPECT_NE(blue, red);
    second.resize(41, 20);
    render(second);
    EXPECT_EQ(second.draws, 2);
    OtherKind other;
    other.resize(40, 20);
    other.key = "red";
    other.colour = Qt::green;
    EXPECT_NE(render(other), red);
    EXPECT_EQ(other.draws, 1);

    // Back to a look drawn before: the widget shows it again without drawing.
    second.key = "red";
    second.colour = Qt::red;
    second.resize(40, 20);
    EXPECT_EQ(render(second), red);
    EXPECT_EQ(second.draws, 2);

    // The store holds a bounded number of looks: after a long run of new ones it has let the first
    // go, and it is drawn again.
    for (int i = 0; i < 300; ++i) {
        second.key = QByteArray::number(i);
        render(second);
    }
    EXPECT_EQ(second.draws, 302);
    second.key = "red";
    EXPECT_EQ(render(second), red);
    EXPECT_EQ(second.draws, 303);
    PaintCache::forgetShared();
}

} // namespace
