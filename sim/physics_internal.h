// What the physics step and the puck-paddle collision share inside the simulation.
#pragma once

#include <cstdint>

#include "sim/sound_events.h"

// Set once a wall or paddle sound has been started in the current sub-step.
extern bool soundThisStep;

// Starts an effect through the installed player, whatever soundOn says.
void StartSoundEffect(SoundEffect effect);
// Starts WallHit or PaddleHit if sound is on and none was started in this sub-step.
void StartContactSound(SoundEffect effect);
