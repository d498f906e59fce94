#include "startup/storage_service.h"

#include "management/my_stopwatch.h"
#include "manual_clock.h"
#include "qt_print.h"
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

namespace {

TEST(StorageService, MissingValuesReadAsTheirDefaults)
{
    StorageService s;
    EXPECT_FALSE(s.getBoolFromStorage("never_written_flag"));
    EXPECT_FALSE(s.getFromStorage("never_written_text").has_value());
    EXPECT_FALSE(s.getIntFromStorage("never_written_int").has_value());
}

// What the file on disk says now (QSettings objects of one process share unwritten changes, so
// the file is read as bytes).
QString fileValue(const QString &key)
{
    QFile file(StorageService::storeFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString prefix = key + QLatin1Char('=');
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    }
    return QString();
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
    EXPECT_TRUE(StorageService::storeFilePath().endsWith(QStringLiteral("Felthaven/Felthaven.ini")));
}

// The session keys reach the file as they are written: a program killed right after still has them.
TEST(StorageService, SessionKeysAreOnDiskAtOnce)
{
    StorageService s;
    s.saveToStorage(SessionKeys::gameCode, QStringLiteral("DISK01"));
    EXPECT_EQ(fileValue(SessionKeys::gameCode), QStringLiteral("DISK01"));
    s.saveBoolToStorage(SessionKeys::gamePaused, true);
    EXPECT_EQ(fileValue(SessionKeys::gamePaused), QStringLiteral("true"));
    s.saveIntToStorage(SessionKeys::lastReconnectMs, 77);
    EXPECT_EQ(fileValue(SessionKeys::lastReconnectMs), QStringLiteral("77"));
    clearSessionKeys(s);
    EXPECT_EQ(fileValue(SessionKeys::gamePaused), QStringLiteral("false"));
    EXPECT_TRUE(fileValue(SessionKeys::lastReconnectMs).isEmpty());
}

// Other writes of one turn of the event loop reach the file together, once, when the turn ends;
// flush() writes them at once.
TEST(StorageService, OtherWritesAreWrittenTogether)
{
    // Keys of their own on every run, so that the test can be repeated in one process.
    static int round = 0;
    const QString prefix = QStringLiteral("burst%1_").arg(++round);
    auto key = [&](int i) { return prefix + QString::number(i); };
    StorageService s;
    s.saveIntToStorage(key(0), -1);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(fileValue(key(0)), QStringLiteral("-1"));

    for (int i = 0; i < 50; ++i)
        s.saveIntToStorage(key(i), i);
    EXPECT_EQ(fileValue(key(0)), QStringLiteral("-1"));
    EXPECT_TRUE(fileValue(key(49)).isEmpty());
    EXPECT_EQ(s.getIntFromStorage(key(49)), 49); // readers see them already
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(fileValue(key(0)), QStringLiteral("0"));
    EXPECT_EQ(fileValue(key(49)), QStringLiteral("49"));

    s.saveToStorage(prefix + QStringLiteral("flushed"), QStringLiteral("now"));
    EXPECT_TRUE(fileValue(prefix + QStringLiteral("flushed")).isEmpty());
    StorageService().flush();
    EXPECT_EQ(fileValue(prefix + QStringLiteral("flushed")), QStringLiteral("now"));
}

// The game clock's saved state is on disk as soon as it pauses, stops or goes away, without
// waiting for the event loop; its one-second writes while it runs are not forced out one by one.
TEST(MyStopwatch, ItsStateIsOnDiskAtPauseStopAndExit)
{
    ManualClock clock;
    StorageService store;
    store.saveBoolToStorage(MyStopwatch::kBlindTimerRunning, false);
    store.flush();
    auto watch = std::make_unique<MyStopwatch>(MyStopwatch::Settings{}, MyStopwatch::Callbacks{}, store, clock);
    watch->start();
    clock.advance(5'000);
    EXPECT_EQ(fileValue(MyStopwatch::kBlindTimerRunning), QStringLiteral("true"));
    watch->pause();
    EXPECT_EQ(fileValue(MyStopwatch::kBlindTimerRunning), QStringLiteral("false"));
    EXPECT_EQ(fileValue(MyStopwatch::kTotalTime), QString::number(watch->currentTotalElapsedSeconds()));
    EXPECT_EQ(fileValue(MyStopwatch::kBlindTimerElapsed), QString::number(watch->currentBlindElapsedSeconds()));

    watch->start();
    clock.advance(3'000);
    const qint64 total = watch->currentTotalElapsedSeconds();
    ASSERT_NE(fileValue(MyStopwatch::kTotalTime), QString::number(total));
    watch.reset();
    EXPECT_EQ(fileValue(MyStopwatch::kTotalTime), QString::number(total));

    watch = std::make_unique<MyStopwatch>(MyStopwatch::Settings{}, MyStopwatch::Callbacks{}, store, clock);
    watch->start();
    clock.advance(2'000);
    watch->stop();
    EXPECT_EQ(fileValue(MyStopwatch::kTotalTime), QStringLiteral("0"));
    EXPECT_EQ(fileValue(MyStopwatch::kBlindTimerRunning), QStringLiteral("false"));
}

// The store opened afresh on a folder of the test's own, with what it tells the user recorded.
class StorageProblems : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
        StorageService::onProblem(&listener, [this](const QString &reason) { told.append(reason); });
    }
    void TearDown() override
    {
        qputenv("HOME", savedHome);
        qputenv("XDG_CONFIG_HOME", savedConfigHome);
        if (!savedDataHome.isNull())
            qputenv("XDG_DATA_HOME", savedDataHome);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromUtf8(savedConfigHome));
        StorageService::reopen();
        StorageService::onProblem(nullptr, {});
    }

    QString folder() const { return home.filePath(QStringLiteral("Felthaven")); }
    QString file() const { return home.filePath(QStringLiteral("Felthaven/Felthaven.ini")); }
    // What the user was told, once the queued calls have run.
    QStringList toldNow()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return told;
    }

    QTemporaryDir home;
    QObject listener;
    QStringList told;
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedDataHome =
        qEnvironmentVariableIsSet("XDG_DATA_HOME") ? qgetenv("XDG_DATA_HOME") : QByteArray();
};

// A store that cannot be written fails each write, keeps the values for the run and tells the user
// once; when its folder can be made again, writing goes on without a word.
TEST_F(StorageProblems, AStoreThatCannotBeWrittenIsToldOnceAndKeepsItsValues)
{
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    StorageService::reopen();
    StorageService s;
    EXPECT_THROW(s.saveToStorage(SessionKeys::gameCode, QStringLiteral("KEEP01")), StorageError);
    EXPECT_THROW(s.saveBoolToStorage(SessionKeys::gameCodeReceived, true), StorageError);
    EXPECT_THROW(s.flush(), StorageError);
    EXPECT_EQ(s.getFromStorage(SessionKeys::gameCode), QStringLiteral("KEEP01"));
    EXPECT_TRUE(s.getBoolFromStorage(SessionKeys::gameCodeReceived));
    EXPECT_EQ(toldNow(), QStringList{QStringLiteral("the folder %1 cannot be made").arg(folder())});

    ASSERT_TRUE(QFile::remove(folder()));
    EXPECT_NO_THROW(s.saveToStorage(SessionKeys::alias, QStringLiteral("Ava")));
    EXPECT_NO_THROW(s.saveIntToStorage(MyStopwatch::kTotalTime, 12));
    EXPECT_NO_THROW(s.flush());
    EXPECT_EQ(fileValue(SessionKeys::gameCode), QStringLiteral("KEEP01"));
    EXPECT_EQ(fileValue(SessionKeys::alias), QStringLiteral("Ava"));
    EXPECT_EQ(fileValue(MyStopwatch::kTotalTime), QStringLiteral("12"));
    EXPECT_EQ(toldNow().size(), 1);
}

// A damaged file is read as far as it goes and written anew; no write after that reports an error,
// and the user is told nothing.
TEST_F(StorageProblems, ADamagedFileIsWrittenAnewWithoutFalseErrors)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    QFile damaged(file());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("[General\ngame_code=OLD1\n");
    damaged.close();
    StorageService::reopen();
    StorageService s;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NO_THROW(s.saveToStorage(SessionKeys::playerName, QStringLiteral("Bo%1").arg(i)));
        EXPECT_NO_THROW(s.saveIntToStorage(MyStopwatch::kBlindTimerElapsed, i));
        EXPECT_NO_THROW(s.flush());
    }
    QSettings reread(file(), QSettings::IniFormat);
    EXPECT_EQ(reread.status(), QSettings::NoError);
    EXPECT_EQ(reread.value(SessionKeys::playerName).toString(), QStringLiteral("Bo4"));
    EXPECT_EQ(reread.value(MyStopwatch::kBlindTimerElapsed).toString(), QStringLiteral("4"));
    EXPECT_TRUE(toldNow().isEmpty());
}

// Without a home folder the settings live in memory for the run, and the user is told so; nothing
// is written at the root of the file system.
TEST_F(StorageProblems, WithoutAHomeFolderTheSettingsStayInMemory)
{
    const QString rootStore = QStringLiteral("/.config/Felthaven/Felthaven.ini");
    const bool wasThere = QFileInfo::exists(rootStore);
    qunsetenv("HOME");
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    StorageService::reopen();
    StorageService s;
    EXPECT_NO_THROW(s.saveToStorage(SessionKeys::gameCode, QStringLiteral("MEM001")));
    EXPECT_NO_THROW(s.saveIntToStorage(SessionKeys::lastReconnectMs, 99));
    EXPECT_NO_THROW(s.removeFromStorage(SessionKeys::alias));
    EXPECT_NO_THROW(s.flush());
    EXPECT_EQ(s.getFromStorage(SessionKeys::gameCode), QStringLiteral("MEM001"));
    EXPECT_EQ(s.getIntFromStorage(SessionKeys::lastReconnectMs), 99);
    EXPECT_TRUE(StorageService::storeFilePath().isEmpty());
    ASSERT_EQ(toldNow().size(), 1);
    // The sign-in has no folder either, and the same notice says so.
    EXPECT_EQ(told.first(), QStringLiteral("there is no home folder (HOME is not set); settings and the sign-in are "
                                           "kept only until the program closes"));
    if (!wasThere) {
        EXPECT_FALSE(QFileInfo::exists(rootStore));
    }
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
