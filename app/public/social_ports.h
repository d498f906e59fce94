#pragma once

#include <QString>

#include <exception>

class Clock;
class FilePicker;
class PublicSession;

// What the own profile page and the player sheet are made with. The composition root hands in the
// program's session and file picker; tests hand in a session over the account-service double and a
// picker with a fixed answer.
struct SocialPorts
{
    PublicSession *session = nullptr;
    // Chooses the photo to upload.
    FilePicker *picker = nullptr;
    // Drives the page's periodic refresh; null: the application clock.
    Clock *clock = nullptr;

    Clock &clockOrDefault() const;
};

// The text shown for a failure of the social views: the failure's own message (the account
// service's, a state failure's, the transport's description).
QString socialFailureText(std::exception_ptr failure);
