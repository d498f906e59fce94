/*
 * Tests the camera consent dialog and the camera views of a public table. The consent tests open
 * the dialog over a bare host and close it each of four ways, expecting exactly one choice each
 * time. The fixture builds a PublicTableCamera on a fake game link and fake WebRTC factory, binds
 * it to table "PUB7" as Ann, and makes players arrive by feeding a "hello" frame and raising a
 * fake stream on the peer it created for them, then leave with a "bye" frame. Face tiles and the
 * remote audio bridge are then checked by their renderers' sources, their sinks and their sizes.
 */
#include "fake_webrtc.h"
#include "platform_doubles.h"
#include "public/camera_consent.h"
#include "public/public_table_camera.h"
#include "public/public_table_remote_audio_bridge.h"
#include "public/seat_face_tile.h"
#include "run_task.h"
#include "test_support.h"
#include "ui/overlay_dialog.h"
#include "wire/public_cam.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

using TestingSupport::settle;

namespace {

// Press and release at one point, sent straight to the widget, so the click is done when this
// returns.
void click(QWidget *widget, QPointF at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

QString picturePath(const QString &name)
{
    // Pictures land in the working directory of the test run.
    return QDir::current().filePath(name);
}

// --- The consent dialog.

TEST(CameraConsent, OnlyTheTwoShareButtonsGiveAnythingButCancel)
{
    // The four ways the dialog can close: two share buttons, its Cancel, and Escape.
    enum class Close { share, playWithout, cancelButton, escape };
    struct Case
    {
        const char *what;
        Close close;
        CameraConsentChoice expected;
    };
    const QList<Case> cases = {
        {"share", Close::share, CameraConsentChoice::share},
        {"play without", Close::playWithout, CameraConsentChoice::playWithout},
        {"its Cancel", Close::cancelButton, CameraConsentChoice::cancel},
        {"Escape (a back request)", Close::escape, CameraConsentChoice::cancel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget host;
        host.resize(420, 760);
        host.show();
        QList<CameraConsentChoice> answers;
        // Each choice the dialog reports is appended, so a double report would show as two
        // entries.
        showSixMaxCameraConsent(&host, [&](CameraConsentChoice choice) { answers.append(choice); });
        OverlayDialog *dialog = OverlayDialog::openOver(&host);
        ASSERT_TRUE(dialog);
        // A click on the barrier, outside the card, does nothing.
        click(dialog, QPointF(3, 3));
        EXPECT_TRUE(answers.isEmpty());
        // The barrier click left the dialog open.
        EXPECT_TRUE(OverlayDialog::openOver(&host));
        switch (c.close) {
        case Close::share:
            // In a Qt button text "&&" stands for a single ampersand, which is how the accessible
            // name below reads it.
            dialog->button(QStringLiteral("Share camera && microphone"))->click();
            break;
        case Close::playWithout:
            dialog->button(QStringLiteral("Play without sharing"))->click();
            break;
        case Close::cancelButton:
            dialog->button(QStringLiteral("Cancel"))->click();
            break;
        case Close::escape: {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(dialog, &escape);
            break;
        }
        }
        // Lets the dialog finish closing and deliver its choice.
        settle();
        EXPECT_EQ(answers, QList<CameraConsentChoice>{c.expected});
        EXPECT_FALSE(OverlayDialog::openOver(&host));
    }
}

TEST(CameraConsent, ShowsItsTextsAndIsPictured)
{
    QWidget host;
    host.resize(420, 760);
    // A dark background so the picture shows the card as on the table.
    host.setStyleSheet(QStringLiteral("background: #0A1628;"));
    host.show();
    showSixMaxCameraConsent(&host, [](CameraConsentChoice) {});
    settle();
    OverlayDialog *dialog = OverlayDialog::openOver(&host);
    ASSERT_TRUE(dialog);
    // The card's entrance ends before the picture.
    EXPECT_TRUE(TestingSupport::waitAnimationsEnded(dialog));
    QStringList names;
    for (QWidget *w : dialog->findChildren<QWidget *>())
        if (!w->accessibleName().isEmpty())
            names.append(w->accessibleName());
    EXPECT_TRUE(names.contains("Share camera & microphone"));
    EXPECT_TRUE(names.contains("Play without sharing"));
    EXPECT_TRUE(names.contains("Cancel"));
    QStringList texts;
    for (QLabel *l : dialog->findChildren<QLabel *>())
        texts.append(l->text());
    // Read as UTF-8 because the texts contain dashes outside ASCII.
    for (const char *text : {"CAMERA IS OPTIONAL", "Play with or without it", "Live only — never recorded or stored",
                             "Camera and microphone are shared together", "Optional — play with or without sharing"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    // The card fits the 420-pixel host.
    EXPECT_LE(dialog->card()->width(), 420);
    host.grab().save(picturePath("camera_consent.png"));
}

// --- The face tiles and the bridge.

class CameraViews : public ::testing::Test
{
protected:
    CameraViews()
    {
        PublicTableCamera::Ports ports;
        ports.link = &link;
        ports.webrtc = &factory;
        camera = std::make_unique<PublicTableCamera>(std::move(ports));
        camera->setSeatSource([] { return QStringList{"Ann", "Bob", "Cy"}; });
        // The bind task is run to completion; done must be true before any test starts.
        EXPECT_TRUE(TestingSupport::run(camera->bind(false, "PUB7", "Ann")).done);
    }

    // A player whose first track has arrived.
    std::shared_ptr<FakeWebRtc::Stream> arrive(const QString &name, int audio = 1, int video = 1)
    {
        // The hello carries the player's name as its sender, so the camera makes a peer for that
        // player.
        Wire::Json hello = PublicCam::frame("PUB7", name, "hello");
        hello["from"] = Wire::toStd(name);
        camera->handleMessage(hello);
        settle();
        auto stream = std::make_shared<FakeWebRtc::Stream>(name, audio, video);
        // The stream is raised on that player's peer; audio and video give its numbers of tracks.
        std::static_pointer_cast<FakeWebRtc::Peer>(camera->peerFor(name))->raiseTrack(stream);
        return stream;
    }
    void bye(const QString &name)
    {
        Wire::Json m = PublicCam::frame("PUB7", name, "bye");
        m["from"] = Wire::toStd(name);
        camera->handleMessage(m);
        settle();
    }
    static FakeWebRtc::Renderer *fakeRenderer(SeatFaceTile &tile)
    {
        // The fake factory hands out fake renderers, so this cast lets a test drive one.
        return static_cast<FakeWebRtc::Renderer *>(tile.renderer());
    }

    TestDoubles::FakeGameLink link;
    FakeWebRtc::Factory factory;
    std::unique_ptr<PublicTableCamera> camera;
};

TEST_F(CameraViews, ATileShowsItsPlaceholderUntilTheRendererIsReady)
{
    // Renderers are held until finishInitialization, so the tile's placeholder can be seen first.
    factory.holdRenderers = true;
    const auto bob = arrive("Bob");
    const auto cy = arrive("Cy");
    SeatFaceTile tile(*camera, "Bob", false);
    tile.resize(SeatFaceTile::kWidth, SeatFaceTile::kHeight);
    EXPECT_FALSE(tile.showsVideo());
    EXPECT_EQ(tile.renderer()->source(), nullptr);
    // The renderer becomes ready; after events run, the tile shows Bob's stream.
    fakeRenderer(tile)->finishInitialization();
    settle();
    EXPECT_TRUE(tile.showsVideo());
    EXPECT_EQ(tile.renderer()->source(), bob);
    // The seat changes hands: the renderer follows at once.
    tile.setSeat("Cy", false);
    EXPECT_EQ(tile.renderer()->source(), cy);
    // Dee has no stream, so the renderer is left without a source and the placeholder returns.
    tile.setSeat("Dee", false);
    EXPECT_EQ(tile.renderer()->source(), nullptr);
    EXPECT_FALSE(tile.showsVideo());
    // Bob's tile falls back when he leaves.
    tile.setSeat("Bob", false);
    bye("Bob");
    EXPECT_FALSE(tile.showsVideo());
    EXPECT_EQ(tile.renderer()->source(), nullptr);
}

TEST_F(CameraViews, TheOwnTileSwitchesTheFeedAndShowsItMirrored)
{
    QWidget window;
    auto *tile = new SeatFaceTile(*camera, "Ann", true, &window);
    tile->setGeometry(0, 0, SeatFaceTile::kWidth * 2, SeatFaceTile::kHeight * 2);
    window.resize(tile->size());
    window.show();
    settle();
    EXPECT_FALSE(tile->showsVideo());
    EXPECT_EQ(tile->accessibleName(), "Your camera, off");
    const QImage off = tile->grab().toImage();

    // Only the own tile has a feed button; clicking it starts exactly one capture, which the tile
    // shows.
    click(tile, tile->feedButton().center());
    settle();
    ASSERT_EQ(factory.captures.size(), 1);
    EXPECT_TRUE(camera->feedEnabled());
    EXPECT_TRUE(tile->showsVideo());
    EXPECT_EQ(tile->renderer()->source(), factory.captures.first());
    // A frame red on its left half, blue on its right: the own tile shows it mirrored.
    QImage frame(240, 180, QImage::Format_RGB32);
    frame.fill(Qt::blue);
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 120; ++x)
            frame.setPixelColor(x, y, Qt::red);
    static_cast<FakeWebRtc::Renderer *>(tile->renderer())->showFrame(frame);
    const QImage on = tile->grab().toImage();
    on.save(picturePath("camera_own_tile.png"));
    off.save(picturePath("camera_own_tile_off.png"));
    // The blue right half of the frame appears on the left of the tile.
    EXPECT_EQ(on.pixelColor(20, 20), QColor(Qt::blue));
    EXPECT_EQ(on.pixelColor(on.width() - 20, 20), QColor(Qt::red));

    // The button again: the feed goes off, the placeholder is back.
    click(tile, tile->feedButton().center());
    settle();
    EXPECT_FALSE(camera->feedEnabled());
    EXPECT_FALSE(tile->showsVideo());
    // Another player's tile has no button, and is not mirrored.
    SeatFaceTile other(*camera, "Bob", false);
    // An empty button rectangle means no button.
    EXPECT_TRUE(other.feedButton().isEmpty());
}

TEST_F(CameraViews, TheBridgeKeepsOneSinkPerStreamAndShrinksWhenTheLastGoes)
{
    QWidget screen;
    auto *bridge = new PublicTableRemoteAudioBridge(*camera, &screen);
    // With no sinks the bridge takes no room.
    EXPECT_EQ(bridge->size(), QSize(0, 0));
    const auto bob = arrive("Bob");
    // Cy has video but no audio: a sink is still made for him, but it stays at zero size.
    const auto cy = arrive("Cy", 0, 1); // no audio
    settle();
    const auto sinks = bridge->sinks();
    ASSERT_EQ(sinks.size(), 2);
    EXPECT_EQ(sinks.at(0)->playerName(), "Bob");
    EXPECT_EQ(sinks.at(1)->playerName(), "Cy");
    // Only Bob's sink is one pixel, and the bridge with it.
    EXPECT_EQ(bridge->size(), QSize(1, 1));
    EXPECT_EQ(sinks.at(0)->size(), QSize(1, 1));
    EXPECT_EQ(sinks.at(1)->size(), QSize(0, 0));
    EXPECT_TRUE(bob->audio.first()->enabled());
    EXPECT_EQ(sinks.at(0)->renderer()->source(), bob);
    // A later notification keeps each sink (and its renderer) for as long as its player keeps a stream.
    QPointer<PublicTableRemoteAudioBridge::RemoteStreamAudioSink> bobSink = sinks.at(0);
    emit camera->changed();
    EXPECT_EQ(bridge->sinks().first(), bobSink.data());

    bye("Bob");
    bye("Cy");
    EXPECT_TRUE(bridge->sinks().isEmpty());
    EXPECT_EQ(bridge->size(), QSize(0, 0));
    // Each of the two sinks released its renderer.
    EXPECT_EQ(factory.rendererReleases, 2);
    EXPECT_FALSE(bobSink);
}

} // namespace
