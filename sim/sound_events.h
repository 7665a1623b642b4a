// How the physics step asks for sound effects. The shell installs a player that plays the
// recorded sounds; tests install one that records the calls.
#pragma once

#include <cstdint>

enum class SoundEffect { PaddleHit, WallHit, PuckGoal };

// The user's sound switch (the Sound menu item), initially 0. It lives here because the physics
// step decides by it whether to start an effect at all; the shell is its only writer.
extern bool soundOn;

// Installs the function that starts an effect (asynchronously, cutting off one still playing).
// Null, the default, starts nothing. The physics step calls it only while soundOn is set.
void SetSoundPlayer(void (*play)(SoundEffect));
