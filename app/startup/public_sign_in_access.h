#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>

class PublicSession;

// What the start screens use of the public player's sign-in: the session gate (restoring the sign-in
// before a public seat is resumed, and the seat name) and the start panel's "Play online". Without
// public play nobody is signed in and nothing is restored.
class PublicSignInAccess
{
public:
    virtual ~PublicSignInAccess() = default;
    // Signed in: an identity and a loaded profile.
    virtual bool isSignedIn() const { return false; }
    // Signs the player in again from the sign-in that survived; true when signed in afterwards.
    virtual QCoro::Task<bool> tryRestore();
    // The name for public seats; may be empty.
    virtual QString tableDisplayName() const { return {}; }

    // The access through the run's public session, which outlives every screen.
    static std::shared_ptr<PublicSignInAccess> of(PublicSession &session);
};
