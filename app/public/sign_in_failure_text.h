#pragma once

#include <QString>

#include <exception>
#include <optional>

// The texts the sign-in page shows for a failed step.
namespace SignInFailureText {

// The account service or the network could not be reached.
QString unreachable();
// A failure whose own text cannot be shown.
QString generic();

// Whether the failure is the network layer's: a host that cannot be found, a refused, failed or
// closed connection, a temporary failure or a time-out (a transfer time-out included).
bool isUnreachable(std::exception_ptr failure);

// The text for a failure that is neither the account service's nor the sign-in's own: the
// unreachable text for the network layer's failures; else the failure's text without a leading
// "Exception:"; the generic text when that is empty, 220 characters or longer, or holds an address
// or a query string (it might carry a key).
QString unknownError(std::exception_ptr failure);

// The error line for a failed step: none for a cancelled sign-in; the account service's message
// trimmed (the unreachable text when that is empty); the sign-in's own message; else unknownError.
std::optional<QString> forStep(std::exception_ptr failure);

} // namespace SignInFailureText
