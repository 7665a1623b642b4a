// The sound switch and the installed player of sound effects.
#include "sim/sound_events.h"

#include "sim/physics_internal.h"

bool soundOn = false;

namespace {

void (*soundPlayer)(SoundEffect) = nullptr;

}  // namespace

void SetSoundPlayer(void (*play)(SoundEffect))
{
    soundPlayer = play;
}

void StartSoundEffect(SoundEffect effect)
{
    if (soundPlayer != nullptr) {
        soundPlayer(effect);
    }
}

void StartContactSound(SoundEffect effect)
{
    // One wall or paddle sound per sub-step: several contacts in a few milliseconds would only
    // cut each other off.
    if (soundOn && !soundThisStep) {
        StartSoundEffect(effect);
        soundThisStep = true;
    }
}
