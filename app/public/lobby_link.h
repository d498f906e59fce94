#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

// What the public lobby uses of the game-server link: open it, send, and the lobby-handler slot
// through which the link hands it the lobby's frames. The start-up code adapts the program's
// link; tests may hand in their own.
class LobbyLink
{
public:
    using FrameHandler = std::function<void(const QString &frame)>;
    // Handlers are compared by identity.
    using Handler = std::shared_ptr<const FrameHandler>;

    virtual ~LobbyLink() = default;

    // Confirms an open link or opens one; true when the link is up. May throw when the open fails.
    virtual QCoro::Task<bool> connect() = 0;
    virtual bool isConnected() const = 0;
    // True when the frame went to an open link.
    virtual bool sendData(const QString &frame) = 0;
    // Puts `handler` into the slot, replacing whatever is there.
    virtual void installLobbyHandler(Handler handler) = 0;
    // Empties the slot, whoever's handler it holds.
    virtual void clearLobbyHandler() = 0;
    // Empties the slot only while it holds `handler`.
    virtual void clearLobbyHandlerIf(const Handler &handler) = 0;
};
