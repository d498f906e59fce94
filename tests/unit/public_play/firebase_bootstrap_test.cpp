// The cloud sign-in's start-up: one at a time, remembered failures, tried again at the next call.
#include "public/firebase_bootstrap.h"

#include "fake_secret_store.h"
#include "manual_clock.h"
#include "platform_doubles.h"
#include "public/firebase_options.h"
#include "public/mock_auth.h"
#include "public/public_auth_slot.h"
#include "qt_print.h"
#include "run_task.h"
#include <gtest/gtest.h>

#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QTimer>

using TestDoubles::MemoryStore;
using TestingSupport::run;

namespace {

// A QObject with one signal. Awaiting it lets a test hold an init coroutine suspended until the
// test emits open.
class SignalGate : public QObject
{
    Q_OBJECT
signals:
    void open();
};

// The slot starts out holding a MockAuth substitute built on the shared store and clock. inits
// counts how often an init function ran, so tests can show whether start-ups were shared or
// repeated.
class BootstrapTest : public ::testing::Test
{
protected:
    std::unique_ptr<PublicAuth> substitute() { return std::make_unique<MockAuth>(store, clock); }

    MemoryStore store;
    ManualClock clock;
    PublicAuthSlot slot{substitute()};
    int inits = 0;
};

TEST_F(BootstrapTest, AFailureIsRememberedAndTriedAgain)
{
    bool fail = true;
    // The init throws while fail is true. Once fail is cleared, it builds a cloud instance
    // instead.
    FirebaseBootstrap startUp(slot, [&]() -> QCoro::Task<std::unique_ptr<PublicAuth>> {
        ++inits;
        if (fail)
            throw std::runtime_error("the kit is not there");
        std::unique_ptr<PublicAuth> cloud = std::make_unique<MockAuth>(store, clock);
        co_return cloud;
    });
    // Address of the substitute, kept to show that a failed start leaves it in place and a
    // successful one replaces it.
    PublicAuth *before = &slot.current();

    auto guarded = run(startUp.ensureFirebaseAuthOrThrow());
    // The runtime_error thrown by init reaches the caller as a PublicAuthException that carries
    // the same text.
    ASSERT_NE(guarded.errorAs<PublicAuthException>(), nullptr);
    EXPECT_EQ(guarded.errorAs<PublicAuthException>()->message(), QStringLiteral("the kit is not there"));
    EXPECT_EQ(&slot.current(), before);
    EXPECT_FALSE(slot.cloudInstalled());

    fail = false;
    // After fail is cleared, this call runs init a second time and succeeds. The next call finds
    // the instance ready and runs no init, which is why inits ends at 2.
    EXPECT_TRUE(run(startUp.ensureFirebaseAuthOrThrow()).done);
    EXPECT_EQ(run(startUp.ensureFirebaseAuthOrThrow()).error, nullptr);
    EXPECT_TRUE(slot.cloudInstalled());
    EXPECT_NE(&slot.current(), before);
    // failure() no longer reports the earlier error once a start has succeeded.
    EXPECT_FALSE(startUp.failure());
    // Ready is final: no further start-up runs.
    EXPECT_EQ(inits, 2);
}

TEST_F(BootstrapTest, AFailureWithoutTextGivesTheStandardText)
{
    // The exception has empty text, so the message falls back to the standard start-up text.
    FirebaseBootstrap startUp(slot, []() -> QCoro::Task<std::unique_ptr<PublicAuth>> {
        throw std::runtime_error("");
        co_return std::unique_ptr<PublicAuth>();
    });
    auto guarded = run(startUp.ensureFirebaseAuthOrThrow());
    ASSERT_NE(guarded.errorAs<PublicAuthException>(), nullptr);
    EXPECT_EQ(guarded.errorAs<PublicAuthException>()->message(),
              QStringLiteral("Firebase sign-in failed to start. Try again, or reinstall the app."));
    // The unguarded wait never fails.
    EXPECT_EQ(run(startUp.ensurePublicAuthReady()).error, nullptr);
}

TEST_F(BootstrapTest, CallersThatComeTogetherShareOneStartUp)
{
    // Both callers start while init is held at the gate, so the second finds a start-up already in
    // progress. inits staying at 1 shows it joined that start-up instead of starting another.
    SignalGate gate;
    FirebaseBootstrap startUp(slot, [&]() -> QCoro::Task<std::unique_ptr<PublicAuth>> {
        ++inits;
        co_await qCoro(&gate, &SignalGate::open);
        std::unique_ptr<PublicAuth> cloud = std::make_unique<MockAuth>(store, clock);
        co_return cloud;
    });
    auto first = TestingSupport::start(startUp.ensurePublicAuthReady());
    auto second = TestingSupport::start(startUp.ensureFirebaseAuthOrThrow());
    // settle runs pending events so that both tasks reach their suspension point before the
    // not-done checks.
    TestingSupport::settle();
    EXPECT_FALSE(first->done);
    EXPECT_FALSE(second->done);
    emit gate.open();
    EXPECT_TRUE(TestingSupport::waitUntil([&] { return first->done && second->done; }));
    EXPECT_EQ(second->error, nullptr);
    EXPECT_EQ(inits, 1);
}

TEST_F(BootstrapTest, TheCloudStartUpRefusesOptionsItCannotUse)
{
    QNetworkAccessManager network;
    FakeSecretStore secrets;
    // Each call builds a fresh slot and bootstrap for the given options. It returns the refusal
    // text, or "(started)" if no exception came.
    const auto refusal = [&](FirebaseOptions options) {
        PublicAuthSlot fresh(substitute());
        FirebaseBootstrap startUp(fresh, FirebaseStartUp::cloudInit(options, network, secrets, clock));
        auto outcome = run(startUp.ensureFirebaseAuthOrThrow());
        const PublicAuthException *e = outcome.errorAs<PublicAuthException>();
        return e ? e->message() : QStringLiteral("(started)");
    };
    FirebaseOptions noKey = FirebaseOptions::fromBuildSettings();
    // Both endpoints are set to the public https bases, so the cleared API key is the only reason
    // for the refusal.
    noKey.identityToolkitBase = QStringLiteral("https://identitytoolkit.googleapis.com/v1");
    noKey.secureTokenBase = QStringLiteral("https://securetoken.googleapis.com/v1");
    noKey.apiKey.clear();
    EXPECT_EQ(refusal(noKey), QStringLiteral("Online sign-in is not set up in this build of Felthaven."));

    // An emulator elsewhere on the network would carry passwords in the clear.
    FirebaseOptions remote = FirebaseOptions::forEmulator(noKey, QStringLiteral("192.0.2.7:9099"));
    EXPECT_EQ(refusal(remote),
              QStringLiteral("Sign-in can only use a secure connection, or an emulator on this computer."));

    // An emulator on the loopback address, built from the same keyless options, starts without a
    // refusal.
    FirebaseOptions local = FirebaseOptions::forEmulator(noKey, QStringLiteral("127.0.0.1:9"));
    EXPECT_EQ(refusal(local), QStringLiteral("(started)"));
}

} // namespace

#include "firebase_bootstrap_test.moc"
