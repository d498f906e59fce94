/*
 * Gives the start screens their view of sign-in. The base class answers that nobody is signed in
 * and that nothing is restored. of() returns a variant backed by the session, held through a
 * QPointer, so each call falls back to those answers once the session is gone.
 */
#include "startup/public_sign_in_access.h"

#include "public/public_session.h"

#include <QPointer>

QCoro::Task<bool> PublicSignInAccess::tryRestore()
{
    co_return false;
}

namespace {

class SessionSignInAccess final : public PublicSignInAccess
{
public:
    explicit SessionSignInAccess(PublicSession &session)
        : m_session(&session)
    {}

    bool isSignedIn() const override { return m_session && m_session->isSignedIn(); }
    QCoro::Task<bool> tryRestore() override
    {
        QPointer<PublicSession> session = m_session;
        if (!session)
            co_return false;
        // Any std::exception from the restore counts as not signed in.
        try {
            const bool signedIn = co_await session->tryRestore();
            co_return signedIn;
        } catch (const std::exception &) {
            co_return false;
        }
    }
    QString tableDisplayName() const override { return m_session ? m_session->tableDisplayName() : QString(); }

private:
    QPointer<PublicSession> m_session;
};

} // namespace

std::shared_ptr<PublicSignInAccess> PublicSignInAccess::of(PublicSession &session)
{
    return std::make_shared<SessionSignInAccess>(session);
}
