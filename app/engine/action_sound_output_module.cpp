// The entry of the sound output's module (data/felthaven_sound.so), which the library loads with
// the first action sound.
#include "engine/action_sound_output.h"

extern "C" Q_DECL_EXPORT ActionSoundOutput *felthaven_make_action_sound_output()
{
    return makeActionSoundOutput().release();
}
