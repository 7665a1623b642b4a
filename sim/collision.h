// The paddle side of the physics step: the swept contact of the puck's rim with a paddle, the
// rebound and the push-out of an overlapping puck, each passing on the paddle's own motion.
#pragma once

#include <cstdint>

#include "sim/body.h"

// Probes on the puck's rim run this much further than the motion, so they reach the paddle's
// diameter even when the rim touches the paddle short of it.
constexpr std::int32_t ProbeLengthening = 1000000;
// Travel that stands for "no contact found".
constexpr std::int32_t NoContact = 2000000000;

// Strike of the moving puck (motion M, positive length) by a paddle standing at (px, py) in this
// sub-step that moves moveLength at moveAngle over the whole tick of subSteps sub-steps. On a
// contact: moves M to it, mirrors its direction in the paddle's surface, takes 1/12 of the
// per-tick travel, adds the paddle's motion, marks hitPuck; returns true.
bool StrikePuck(Segment* motion, Body* paddle, std::int32_t px, std::int32_t py,
                std::uint32_t moveLength, std::int16_t moveAngle, std::int16_t subSteps,
                std::int32_t* travel);

// After the puck's free move: pushes a puck that lies within ContactDistance of the paddle's
// centre straight away to PushOutDistance; a paddle that moved in this tick also gives it that
// depth as motion. Marks hitPuck; returns true when it acted.
bool PushPuckOut(Segment* motion, Body* paddle, std::int32_t px, std::int32_t py,
                 std::uint32_t moveLength, std::int16_t subSteps, std::int32_t* travel);

// First of thirteen rim points (-90..90 degrees from the direction of motion) to reach the
// paddle's circle: its travel, impact angle and probe angle, each stored only where asked.
bool SweepPuckAgainstPaddle(const Segment& motion, std::int16_t* impactAngle,
                            std::int16_t* rimAngle, std::int32_t* travel, std::int32_t paddleRadius,
                            std::int32_t paddleY, std::int32_t paddleX, std::int32_t puckRadius);

// Travel of one moving point to a circle (negative when it starts inside) and the impact angle,
// -90..90: 0 through the centre, positive when the path passes right of the centre.
bool SweepPointAgainstCircle(const Segment& path, std::int16_t* impactAngle, std::int32_t* travel,
                             std::int32_t radius, std::int32_t centreY, std::int32_t centreX);

// a's length and angle become those of the vector sum of both motions; its start stays.
void AddMotion(Segment* a, const Segment& b);
