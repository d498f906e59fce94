// The action sounds: one player, prepared when the table starts, cut off by each new sound,
// silent while muted and after disposal. Sound failures are logged with "[sfx]" and dropped.

#include "engine/chips_table_state_backend.h"

#include <exception>

namespace {

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

void ChipsTableStateBackend::_fixAudioCachePrefix()
{
    if (m_soundState.audioCacheFixed)
        return;
    if (ActionSoundPlayer *player = actionSoundPlayer()) {
        try {
            player->setAssetPrefix(QString());
        } catch (const std::exception &e) {
            debugLog(QStringLiteral("[sfx] asset prefix failed: ") + errorText(e));
        }
    }
    m_soundState.audioCacheFixed = true;
}

void ChipsTableStateBackend::initActionSounds()
{
    _fixAudioCachePrefix();
    ActionSoundPlayer *player = actionSoundPlayer();
    if (!player)
        return;
    try {
        player->setReleaseModeStop();
        player->setVolume(1.0);
        player->preload({kBetSound, kRaiseSound, kCallSound, kCheckSound, kFoldSound});
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("[sfx] init failed: ") + errorText(e));
    }
}

void ChipsTableStateBackend::playActionSound(const QString &path)
{
    if (m_soundState.soundsMuted)
        return;
    ActionSoundPlayer *player = actionSoundPlayer();
    if (!player)
        return; // disposed, or a table without sound
    _fixAudioCachePrefix();
    debugLog(QStringLiteral("[sfx] play -> ") + path);
    try {
        player->stop();
        player->play(path);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("[sfx] play failed for ") + path + QStringLiteral(": ") + errorText(e));
    }
}

void ChipsTableStateBackend::setSoundsMuted(bool muted)
{
    m_soundState.soundsMuted = muted;
    if (!muted)
        return;
    if (ActionSoundPlayer *player = actionSoundPlayer()) {
        try {
            player->stop();
        } catch (...) {
        }
    }
}

void ChipsTableStateBackend::disposeActionSounds()
{
    // The player is gone afterwards: a late echo plays nothing rather than touch a freed player.
    std::unique_ptr<ActionSoundPlayer> player = std::move(m_ports.sounds);
    if (!player)
        return;
    try {
        player->release();
    } catch (...) {
    }
}
