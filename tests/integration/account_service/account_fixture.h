#pragma once

#include "account_service_double.h"
#include "manual_clock.h"
#include "platform/tls_trust.h"
#include "public/account_service.h"
#include "qt_print.h"
#include "run_task.h"
#include <gtest/gtest.h>

#include <QNetworkAccessManager>

#include <memory>

// An AccountService talking to a scripted double on 127.0.0.1, with a token provider the test
// controls and the transfer time-out on a manual clock.
class AccountFixture : public ::testing::Test
{
protected:
    using Json = AccountServiceDouble::Json;
    using Response = AccountServiceDouble::Response;

    void SetUp() override { ASSERT_TRUE(server.listen()); }

    AccountService &service()
    {
        if (!m_service)
            m_service = makeService(baseUrl.isEmpty() ? server.baseUrl() : baseUrl);
        return *m_service;
    }

    std::unique_ptr<AccountService> makeService(const QString &url)
    {
        return std::make_unique<AccountService>(
            AccountServiceConfig{url, TlsTrust::configuration()}, network,
            [this]() -> QCoro::Task<std::optional<QString>> {
                ++tokenRequests;
                // A copy: QCoro moves from an lvalue handed to co_return.
                const std::optional<QString> current = token;
                co_return current;
            },
            clock);
    }

    // The message of the exception E the outcome ended in, or "(no E)".
    template <typename E, typename T>
    static QString failure(const TestingSupport::TaskOutcome<T> &outcome)
    {
        const E *e = outcome.template errorAs<E>();
        return e ? e->message() : QStringLiteral("(other outcome)");
    }

    AccountServiceDouble server;
    ManualClock clock;
    QNetworkAccessManager network;
    std::optional<QString> token = QStringLiteral("tok-3f9a.secret");
    int tokenRequests = 0;
    // Set before the first service() call to use another base URL.
    QString baseUrl;

private:
    std::unique_ptr<AccountService> m_service;
};
