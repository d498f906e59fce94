#include "startup/storage_service.h"

#include "management/my_stopwatch.h"
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSettings>

namespace {

TEST(StorageService, MissingValuesReadAsTheirDefaults)
{
    StorageService s;
    EXPECT_FALSE(s.getBoolFromStorage("never_written_flag"));
    EXPECT_FALSE(s.getFromStorage("never_written_text").has_value());
    EXPECT_FALSE(s.getIntFromStorage("never_written_int").has_value());
}

TEST(StorageService, ValuesRoundTripAndReachTheFile)
{
    StorageService s;
    s.saveToStorage(SessionKeys::gameCode, QStringLiteral("AB12CD"));
    s.saveBoolToStorage(SessionKeys::gameCodeReceived, true);
    s.saveIntToStorage(SessionKeys::lastReconnectMs, 1'765'000'123'456LL);
    EXPECT_EQ(s.getFromStorage(SessionKeys::gameCode), QStringLiteral("AB12CD"));
    EXPECT_TRUE(s.getBoolFromStorage(SessionKeys::gameCodeReceived));
    EXPECT_EQ(s.getIntFromStorage(SessionKeys::lastReconnectMs), 1'765'000'123'456LL);

    // A fresh reader of the file sees the same values: nothing waits in memory.
    QSettings file(StorageService::storeFilePath(), QSettings::IniFormat);
    EXPECT_EQ(file.value(SessionKeys::gameCode).toString(), QStringLiteral("AB12CD"));
    EXPECT_TRUE(StorageService::storeFilePath().endsWith(QStringLiteral("Felthaven/Felthaven.ini")));
}

TEST(StorageService, EmptyTextIsStoredAsEmptyNotMissing)
{
    StorageService s;
    s.saveToStorage(QStringLiteral("alias"), QString());
    ASSERT_TRUE(s.getFromStorage(QStringLiteral("alias")).has_value());
    EXPECT_TRUE(s.getFromStorage(QStringLiteral("alias"))->isEmpty());
}

TEST(StorageService, ClearingTheSessionAlsoClearsTheReplayGuardButNotTheManagerFlag)
{
    StorageService s;
    s.saveToStorage(SessionKeys::gameCode, QStringLiteral("ZZ99"));
    s.saveToStorage(SessionKeys::alias, QStringLiteral("Ava"));
    s.saveToStorage(SessionKeys::playerName, QStringLiteral("Ava"));
    s.saveBoolToStorage(SessionKeys::gameCodeReceived, true);
    s.saveBoolToStorage(SessionKeys::publicMode, true);
    s.saveBoolToStorage(SessionKeys::gameManager, true);
    s.saveBoolToStorage(SessionKeys::gamePaused, true);
    s.saveIntToStorage(SessionKeys::lastReconnectMs, 42);

    clearSessionKeys(s);

    EXPECT_EQ(s.getFromStorage(SessionKeys::gameCode), QString());
    EXPECT_EQ(s.getFromStorage(SessionKeys::alias), QString());
    EXPECT_EQ(s.getFromStorage(SessionKeys::playerName), QString());
    EXPECT_FALSE(s.getBoolFromStorage(SessionKeys::gameCodeReceived));
    EXPECT_FALSE(s.getBoolFromStorage(SessionKeys::publicMode));
    EXPECT_FALSE(s.getBoolFromStorage(SessionKeys::gamePaused));
    EXPECT_FALSE(s.getIntFromStorage(SessionKeys::lastReconnectMs).has_value());
    EXPECT_TRUE(s.getBoolFromStorage(SessionKeys::gameManager));
}

TEST(MyStopwatch, ClearPersistentStateZeroesTheClockButLeavesThePauseFlag)
{
    StorageService s;
    s.saveIntToStorage(MyStopwatch::kTotalTime, 5000);
    s.saveIntToStorage(MyStopwatch::kBlindTimerElapsed, 700);
    s.saveIntToStorage(MyStopwatch::kBlindTimerSavedAt, 123);
    s.saveBoolToStorage(MyStopwatch::kBlindTimerRunning, true);
    s.saveBoolToStorage(SessionKeys::gamePaused, true);

    MyStopwatch::clearPersistentState(s);

    EXPECT_EQ(s.getIntFromStorage(MyStopwatch::kTotalTime), 0);
    EXPECT_EQ(s.getIntFromStorage(MyStopwatch::kBlindTimerElapsed), 0);
    EXPECT_EQ(s.getIntFromStorage(MyStopwatch::kBlindTimerSavedAt), 0);
    EXPECT_FALSE(s.getBoolFromStorage(MyStopwatch::kBlindTimerRunning));
    EXPECT_TRUE(s.getBoolFromStorage(SessionKeys::gamePaused));
}

} // namespace
