#include "public/social_ports.h"

#include "platform/clock.h"

Clock &SocialPorts::clockOrDefault() const
{
    return clock ? *clock : Clock::instance();
}

QString socialFailureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        // Every failure of the account service, the session, the sign-in and the photo check
        // carries its text to show as UTF-8.
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("Something went wrong.");
}
