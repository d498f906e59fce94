/*
 * Keeps every installed implementation alive and points current() at the newest one.
 */
#include "public_auth_slot.h"

PublicAuthSlot::PublicAuthSlot(std::unique_ptr<PublicAuth> substitute)
{
    m_current = substitute.get();
    m_owned.push_back(std::move(substitute));
}

PublicAuthSlot::~PublicAuthSlot() = default;

bool PublicAuthSlot::installCloud(std::unique_ptr<PublicAuth> cloud)
{
    // A second install or a null one is refused, and current() stays as it was.
    if (m_cloudInstalled || !cloud)
        return false;
    m_current = cloud.get();
    m_owned.push_back(std::move(cloud));
    m_cloudInstalled = true;
    return true;
}

IdentityTokenProvider PublicAuthSlot::identityTokenProvider()
{
    // The provider captures the slot itself, so it must not outlive it.
    return [this] { return current().identityToken(); };
}
