// The sounds the physics step reports. The step only finds them; the shell decides, by its sound
// switch, whether to play them.
#pragma once

#include <vector>

enum class SoundEffect { PaddleHit, WallHit, PuckGoal };

// The effects one physics step found, in the order it found them: at most one wall or paddle
// sound in each sub-step (several contacts within a few milliseconds would only cut each other
// off), and the goal.
using SoundEvents = std::vector<SoundEffect>;
