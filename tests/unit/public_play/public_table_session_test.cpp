/*
 * Checks the record that lets a player return to a public table. save writes a PublicTableSeat to
 * eleven storage keys in a fixed order, and load rebuilds a PublicTableResume from them. clear
 * resets the resume fields, and saveSeat updates only the seat. Each test points those keys at a
 * temporary store. RecordingStore wraps the real store to log the order of writes and can throw at
 * a chosen key. Whether load returns anything depends on the public-mode flag and the game code,
 * and several fields get defaults or derived values when read.
 */
#include "public/public_table_session.h"

#include "qt_print.h"
#include "startup/storage_service.h"
#include "temp_store.h"
#include <gtest/gtest.h>

#include <QSettings>

#include <tuple>
#include <utility>

using PublicPlayTesting::RecordingStore;
namespace Keys = PublicTableKeys;

namespace {

// The list order is the order save writes, and the test compares the recorded writes against this
// list as is.
const QStringList kAllKeys = {Keys::publicMode,       Keys::gameCode,   Keys::playerName, Keys::alias,
                              Keys::gameCodeReceived, Keys::seatTaken,  Keys::maxSeats,   Keys::withFaces,
                              Keys::camera,           Keys::smallBlind, Keys::buyIn};

class ResumeRecordTest : public ::testing::Test
{
protected:
    void SetUp() override { PublicPlayTesting::useTemporaryStore(kAllKeys); }

    // A seat with fixed values. Only buyIn varies, for the rounding rows.
    PublicTableSeat seat(double buyIn = 1000) const
    {
        return PublicTableSeat{.gameCode = QStringLiteral("PUB7XK"),
                               .playerName = QStringLiteral("Ava"),
                               .seatNr = 4,
                               .smallBlind = 25,
                               .buyIn = buyIn,
                               .maxSeats = 6,
                               .withFaces = true,
                               .cameraEnabled = true};
    }

    StorageService store;
    PublicTableSession session{store};
};

TEST_F(ResumeRecordTest, SaveWritesEveryKeyInOrderAndLoadReturnsTheSeat)
{
    RecordingStore recording(store);
    PublicTableSession(recording).save(seat(1234.5));

    // save writes each key exactly once, in kAllKeys order.
    EXPECT_EQ(recording.writes, kAllKeys);
    // save sets gameCodeReceived to true and copies playerName into alias.
    EXPECT_TRUE(store.getBoolFromStorage(Keys::gameCodeReceived));
    EXPECT_EQ(store.getFromStorage(Keys::alias), QStringLiteral("Ava"));
    // The file holds the values, not just this process.
    QSettings file(StorageService::storeFilePath(), QSettings::IniFormat);
    // 1234.5 is stored as the integer 1235.
    EXPECT_EQ(file.value(Keys::buyIn).toString(), QStringLiteral("1235"));

    const std::optional<PublicTableResume> resume = session.load();
    ASSERT_TRUE(resume.has_value());
    EXPECT_EQ(*resume,
              (PublicTableResume{QStringLiteral("PUB7XK"), QStringLiteral("Ava"), 4, 25, 1235.0, 6, true, true}));
}

TEST_F(ResumeRecordTest, BuyInIsRoundedHalfAwayFromZero)
{
    // Rounding goes half away from zero: 1234.5 gives 1235, 1234.4 gives 1234, 0.5 gives 1 and
    // -2.5 gives -3. load returns the stored integer as a double.
    for (const auto &[given, stored] :
         std::initializer_list<std::pair<double, int>>{{1234.5, 1235}, {1234.4, 1234}, {0.5, 1}, {-2.5, -3}}) {
        session.save(seat(given));
        EXPECT_EQ(store.getIntFromStorage(Keys::buyIn), stored) << given;
        EXPECT_EQ(session.load()->buyIn, static_cast<double>(stored)) << given;
    }
}

TEST_F(ResumeRecordTest, LoadDecidesByPublicModeOrTheGameCode)
{
    struct Case
    {
        const char *name;
        bool publicMode;
        QString gameCode;
        bool resumes;
    };
    // With the flag set, any code that is non-blank after trimming resumes. Without the flag, a
    // code like "pub7xk" still resumes, but a private-style code such as "AB12CD" does not.
    const Case cases[] = {
        {"private game", false, QStringLiteral("AB12CD"), false},
        {"public code without the flag", false, QStringLiteral("pub7xk"), true},
        {"flag with a blank code", true, QStringLiteral("   "), false},
        {"flag with an empty code", true, QString(), false},
        {"flag with any code", true, QStringLiteral("  ZZ9 "), true},
    };
    for (const Case &c : cases) {
        store.saveBoolToStorage(Keys::publicMode, c.publicMode);
        store.saveToStorage(Keys::gameCode, c.gameCode);
        const std::optional<PublicTableResume> resume = session.load();
        EXPECT_EQ(resume.has_value(), c.resumes) << c.name;
        if (resume) {
            // The returned code is the trimmed one.
            EXPECT_EQ(resume->gameCode, c.gameCode.trimmed()) << c.name;
        }
    }
}

TEST_F(ResumeRecordTest, MissingKeysLoadTheirDefaults)
{
    store.saveToStorage(Keys::gameCode, QStringLiteral("PUBA1"));
    store.saveToStorage(Keys::playerName, QStringLiteral("   "));
    store.saveToStorage(Keys::alias, QStringLiteral("  Bo  "));
    const std::optional<PublicTableResume> resume = session.load();
    ASSERT_TRUE(resume.has_value());
    // Missing keys give seat 0, small blind 0, buy-in 0, 10 seats, and no faces or camera. A blank
    // playerName falls back to the trimmed alias.
    EXPECT_EQ(*resume, (PublicTableResume{QStringLiteral("PUBA1"), QStringLiteral("Bo"), 0, 0, 0.0, 10, false, false}));
}

TEST_F(ResumeRecordTest, ASixSeatTableIsAlwaysAFaceTable)
{
    store.saveToStorage(Keys::gameCode, QStringLiteral("PUBA1"));
    // A maxSeats of 6 makes withFaces true regardless of the stored flag. At 10 seats, the stored
    // flag is kept.
    for (const auto &[maxSeats, faces, loaded] :
         std::initializer_list<std::tuple<int, bool, bool>>{{6, false, true}, {10, true, true}, {10, false, false}}) {
        store.saveIntToStorage(Keys::maxSeats, maxSeats);
        store.saveBoolToStorage(Keys::withFaces, faces);
        EXPECT_EQ(session.load()->withFaces, loaded) << maxSeats << " " << faces;
    }
}

TEST_F(ResumeRecordTest, ClearLeavesNothingToResume)
{
    session.save(seat());
    // clear sets publicMode, withFaces and camera to false, and maxSeats, smallBlind and buyIn to
    // 0.
    session.clear();

    EXPECT_FALSE(session.load().has_value());
    EXPECT_FALSE(store.getBoolFromStorage(Keys::publicMode));
    EXPECT_EQ(store.getIntFromStorage(Keys::maxSeats), 0);
    EXPECT_FALSE(store.getBoolFromStorage(Keys::withFaces));
    EXPECT_FALSE(store.getBoolFromStorage(Keys::camera));
    EXPECT_EQ(store.getIntFromStorage(Keys::smallBlind), 0);
    EXPECT_EQ(store.getIntFromStorage(Keys::buyIn), 0);
    // The rest of the session is left to the session's own reset.
    EXPECT_EQ(store.getFromStorage(Keys::playerName), QStringLiteral("Ava"));
    EXPECT_EQ(store.getIntFromStorage(Keys::seatTaken), 4);
    // A later seat change does not bring the record back.
    session.saveSeat(7);
    EXPECT_EQ(store.getIntFromStorage(Keys::seatTaken), 4);
    EXPECT_FALSE(session.load().has_value());
}

TEST_F(ResumeRecordTest, ClearKeepsAPrivateGamesCode)
{
    store.saveToStorage(Keys::gameCode, QStringLiteral("AB12CD"));
    session.clear();
    // clear leaves a private game's code in place.
    EXPECT_EQ(store.getFromStorage(Keys::gameCode), QStringLiteral("AB12CD"));
}

TEST_F(ResumeRecordTest, SaveSeatWritesOnlyWhileAPublicTableIsStored)
{
    store.saveBoolToStorage(Keys::publicMode, false);
    store.saveIntToStorage(Keys::seatTaken, 2);
    RecordingStore recording(store);
    PublicTableSession(recording).saveSeat(4);
    // With publicMode false, saveSeat performs no write at all.
    EXPECT_TRUE(recording.writes.isEmpty());
    EXPECT_EQ(store.getIntFromStorage(Keys::seatTaken), 2);

    session.save(seat());
    // Seat 0 is written like any other seat number.
    session.saveSeat(0);
    EXPECT_EQ(store.getIntFromStorage(Keys::seatTaken), 0);
    EXPECT_EQ(session.load()->seatNr, 0);
}

TEST_F(ResumeRecordTest, AStoreFailureEndsSaveAndKeepsTheKeysWrittenBefore)
{
    RecordingStore recording(store);
    recording.failAt = Keys::seatTaken;
    // The store throws StorageError when save reaches seatTaken. Keys written before it, such as
    // gameCode, stay stored. seatTaken and the keys after it, such as maxSeats, are never written.
    EXPECT_THROW(PublicTableSession(recording).save(seat()), StorageError);
    EXPECT_EQ(store.getFromStorage(Keys::gameCode), QStringLiteral("PUB7XK"));
    EXPECT_FALSE(store.getIntFromStorage(Keys::seatTaken).has_value());
    EXPECT_FALSE(store.getIntFromStorage(Keys::maxSeats).has_value());
}

} // namespace
