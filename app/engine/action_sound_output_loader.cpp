// The program's way to the sound output: its module is loaded with the first action sound.
#include "engine/action_sound_output.h"
#include "platform/lazy_module.h"

#include <QString>

std::unique_ptr<ActionSoundOutput> makeActionSoundOutput()
{
    using Make = ActionSoundOutput *(*)();
    const auto make = reinterpret_cast<Make>(
        LazyModule::resolve(QString::fromLatin1(kActionSoundOutputModule), kActionSoundOutputEntry));
    return std::unique_ptr<ActionSoundOutput>(make ? make() : nullptr);
}
