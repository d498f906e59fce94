// Where the sign-in's refresh token is kept: the desktop's secret store (Secret Service over D-Bus)
// where one runs, else a file only the user can read.
#include "fake_secret_store.h"
#include "manual_clock.h"
#include "platform/preferred_secret_store.h"
#include "platform/secret_service_store.h"
#include "platform/user_file_secret_store.h"
#include "qt_print.h"
#include "run_task.h"
#include "scoped_environment.h"
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using TestingSupport::run;

namespace {

int modeOf(const QString &path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return st.st_mode & 0777;
}

std::optional<QString> readBack(SecretStore &store, const QString &key)
{
    auto outcome = run(store.readSecret(key));
    EXPECT_EQ(outcome.error, nullptr) << outcome.what();
    return outcome.value ? *outcome.value : std::nullopt;
}

// Keeps, replaces and forgets secrets by key; the checks every store must pass.
void keepsReplacesAndForgets(SecretStore &store)
{
    const QString key = QStringLiteral("test_refresh_token");
    const QString other = QStringLiteral("test_other");
    run(store.removeSecret(key));
    run(store.removeSecret(other));
    EXPECT_EQ(readBack(store, key), std::nullopt);
    ASSERT_EQ(run(store.writeSecret(key, QStringLiteral("first-ünïcode"))).error, nullptr);
    ASSERT_EQ(run(store.writeSecret(other, QStringLiteral("other"))).error, nullptr);
    EXPECT_EQ(readBack(store, key), QStringLiteral("first-ünïcode"));
    ASSERT_EQ(run(store.writeSecret(key, QStringLiteral("second"))).error, nullptr);
    EXPECT_EQ(readBack(store, key), QStringLiteral("second"));
    ASSERT_EQ(run(store.removeSecret(key)).error, nullptr);
    EXPECT_EQ(readBack(store, key), std::nullopt);
    EXPECT_EQ(readBack(store, other), QStringLiteral("other"));
    // Forgetting what is not there is no failure.
    EXPECT_EQ(run(store.removeSecret(key)).error, nullptr);
    run(store.removeSecret(other));
}

TEST(UserFileSecretStore, KeepsSecretsInAFileOnlyTheUserCanRead)
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("Felthaven"));
    UserFileSecretStore store(folder);
    keepsReplacesAndForgets(store);

    ASSERT_EQ(run(store.writeSecret(QStringLiteral("k"), QStringLiteral("v"))).error, nullptr);
    EXPECT_EQ(modeOf(store.filePath()), 0600);
    EXPECT_EQ(modeOf(folder), 0700);
    // A file that was widened by someone is narrowed again at the next write.
    ::chmod(QFile::encodeName(store.filePath()).constData(), 0644);
    ASSERT_EQ(run(store.writeSecret(QStringLiteral("k"), QStringLiteral("w"))).error, nullptr);
    EXPECT_EQ(modeOf(store.filePath()), 0600);
    // The last secret gone, the file goes too.
    ASSERT_EQ(run(store.removeSecret(QStringLiteral("k"))).error, nullptr);
    EXPECT_FALSE(QFileInfo::exists(store.filePath()));
}

TEST(UserFileSecretStore, ADamagedFileFailsReadsAndIsReplacedByTheNextWrite)
{
    QTemporaryDir home;
    UserFileSecretStore store(home.path());
    QFile damaged(store.filePath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{not json");
    damaged.close();
    EXPECT_NE(run(store.readSecret(QStringLiteral("k"))).errorAs<SecretStoreError>(), nullptr);
    ASSERT_EQ(run(store.writeSecret(QStringLiteral("k"), QStringLiteral("v"))).error, nullptr);
    EXPECT_EQ(readBack(store, QStringLiteral("k")), QStringLiteral("v"));
}

TEST(PreferredSecretStore, TheFileStandsInWhenTheDesktopStoreFails)
{
    QTemporaryDir home;
    auto primary = std::make_unique<FakeSecretStore>();
    FakeSecretStore *desktop = primary.get();
    auto file = std::make_unique<UserFileSecretStore>(home.path());
    UserFileSecretStore *fileStore = file.get();
    PreferredSecretStore store(std::move(primary), std::move(file));

    desktop->failing = true;
    ASSERT_EQ(run(store.writeSecret(QStringLiteral("k"), QStringLiteral("in-file"))).error, nullptr);
    EXPECT_EQ(readBack(*fileStore, QStringLiteral("k")), QStringLiteral("in-file"));
    EXPECT_EQ(readBack(store, QStringLiteral("k")), QStringLiteral("in-file"));

    // Once the desktop store works, a write goes there and leaves no copy in the file.
    desktop->failing = false;
    ASSERT_EQ(run(store.writeSecret(QStringLiteral("k"), QStringLiteral("in-desktop"))).error, nullptr);
    EXPECT_EQ(desktop->secrets.value(QStringLiteral("k")), QStringLiteral("in-desktop"));
    EXPECT_EQ(readBack(*fileStore, QStringLiteral("k")), std::nullopt);
    EXPECT_EQ(readBack(store, QStringLiteral("k")), QStringLiteral("in-desktop"));

    ASSERT_EQ(run(store.removeSecret(QStringLiteral("k"))).error, nullptr);
    EXPECT_TRUE(desktop->secrets.isEmpty());
    EXPECT_EQ(readBack(store, QStringLiteral("k")), std::nullopt);
}

// Without a home folder the sign-in lasts as long as the program: it is kept in memory, not in a
// file (the platform's default folder would lie at the root of the file system, shared by every
// user without a home) and not in the desktop's secret store.
TEST(PreferredSecretStore, WithoutAHomeFolderSecretsStayInMemory)
{
    const QString rootFile = QStringLiteral("/.local/share/Felthaven/secrets.json");
    const bool rootFileWasThere = QFileInfo::exists(rootFile);
    ManualClock clock;
    {
        ScopedEnvironment noHome("HOME", std::nullopt);
        ScopedEnvironment noDataHome("XDG_DATA_HOME", std::nullopt);
        std::unique_ptr<SecretStore> store = PreferredSecretStore::forCurrentUser(clock);
        keepsReplacesAndForgets(*store);
        ASSERT_EQ(run(store->writeSecret(QStringLiteral("memory_only"), QStringLiteral("token"))).error, nullptr);
        EXPECT_EQ(readBack(*store, QStringLiteral("memory_only")), QStringLiteral("token"));
        if (!rootFileWasThere) {
            EXPECT_FALSE(QFileInfo::exists(rootFile));
        }
        // The next start of the program finds nothing of it.
        std::unique_ptr<SecretStore> next = PreferredSecretStore::forCurrentUser(clock);
        EXPECT_EQ(readBack(*next, QStringLiteral("memory_only")), std::nullopt);
    }
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (SecretServiceStore::isAvailable(bus)) {
        SecretServiceStore desktop(bus, clock);
        EXPECT_EQ(readBack(desktop, QStringLiteral("memory_only")), std::nullopt);
        run(desktop.removeSecret(QStringLiteral("memory_only")));
    }
    if (!rootFileWasThere)
        QFile::remove(rootFile);
}

TEST(SecretServiceStore, KeepsSecretsInTheDesktopsStore)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!SecretServiceStore::isAvailable(bus))
        GTEST_SKIP() << "no Secret Service on the session bus";
    ManualClock clock;
    SecretServiceStore store(bus, clock);
    keepsReplacesAndForgets(store);

    // A second object (the next start of the program) finds what the first one kept.
    ASSERT_EQ(run(store.writeSecret(QStringLiteral("restart"), QStringLiteral("kept"))).error, nullptr);
    SecretServiceStore next(bus, clock);
    EXPECT_EQ(readBack(next, QStringLiteral("restart")), QStringLiteral("kept"));
    ASSERT_EQ(run(next.removeSecret(QStringLiteral("restart"))).error, nullptr);
}

} // namespace
