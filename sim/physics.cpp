// The physics step: one tick of the puck's travel between walls, goals and paddles.
#include "sim/physics.h"

#include "sim/collision.h"
#include "sim/fixed_point.h"
#include "sim/match.h"
#include "sim/table_geometry.h"

namespace {

constexpr std::int32_t RepairInset = 1000;

// The sounds the step has found so far, and whether the current sub-step has had its wall or
// paddle sound.
struct StepSounds {
    SoundEvents* found;
    bool contactHeard;
};

void HearContact(StepSounds* sounds, SoundEffect effect)
{
    if (!sounds->contactHeard) {
        sounds->found->push_back(effect);
        sounds->contactHeard = true;
    }
}

// A paddle as the step sees it: where it stands in the current sub-step and its move.
struct PaddleMove {
    Body* body;
    std::int32_t x;
    std::int32_t y;
    std::int32_t stepX;  // per-sub-step part of the move
    std::int32_t stepY;
    std::uint32_t length;
    std::int16_t angle;
};

PaddleMove BeginPaddleMove(Body* body)
{
    PaddleMove move{body, body->x, body->y, body->nextX - body->x, body->nextY - body->y, 0, 0};
    move.angle = VectorAngle(move.stepX, move.stepY, &move.length);
    return move;
}

// Puts a puck found beyond a side wall, beyond an end wall outside the goal mouth, or behind a
// goal post or inside its bevel, back just inside that wall. One found past a goal line, which
// it can only be within the goal's width, is put on the line and has scored. Returns whether it
// had to.
bool RepairPosition(Segment* m, Body* puck, StepSounds* sounds)
{
    const std::int64_t ax = m->x < 0 ? -std::int64_t{m->x} : m->x;
    const std::int64_t ay = m->y < 0 ? -std::int64_t{m->y} : m->y;
    if (m->x < -SideWallX) {
        m->x = -SideWallX + RepairInset;
    } else if (m->x > SideWallX) {
        m->x = SideWallX - RepairInset;
    } else if (m->y < -EndWallY && (m->x < -GoalMouthX || m->x > GoalMouthX)) {
        m->y = -EndWallY + RepairInset;
    } else if (m->y > EndWallY && (m->x < -GoalMouthX || m->x > GoalMouthX)) {
        m->y = EndWallY - RepairInset;
    } else if (ay > EndWallY && ax > GoalSideX && ax + ay > PostBevelSum) {
        m->y = m->y > 0 ? EndWallY - RepairInset : -EndWallY + RepairInset;
    } else if (ay > GoalLineY) {
        m->y = m->y > 0 ? GoalLineY : -GoalLineY;
        puck->goal = m->y > 0 ? ComputerGoal : PlayerGoal;
        sounds->found->push_back(SoundEffect::PuckGoal);
    } else {
        return false;
    }
    return true;
}

// Repairs the point until it lies on the table (a corner takes two repairs) and makes it the
// puck's next position if it had to.
void RepairNextPosition(Body* puck, std::int32_t x, std::int32_t y, StepSounds* sounds)
{
    Segment point{x, y, 0, puck->angle};
    bool repaired = false;
    while (RepairPosition(&point, puck, sounds)) {
        repaired = true;
    }
    if (repaired) {
        puck->nextX = point.x;
        puck->nextY = point.y;
    }
}

// Tries the walls in table order; the first one hit takes effect.
bool BounceOffTable(Segment* m, Body* puck, std::int32_t* travel, StepSounds* sounds)
{
    for (const Wall& wall : TableWalls) {
        if (!BounceOffWall(m, wall.segment)) {
            continue;
        }
        if (wall.kind == WallKind::Loss) {
            *travel -= *travel / 12;
            HearContact(sounds, SoundEffect::WallHit);
        } else if (wall.kind == WallKind::GoalLine) {
            puck->goal = wall.goal;
            sounds->found->push_back(SoundEffect::PuckGoal);
        }
        return true;
    }
    return false;
}

bool StrikeByPaddle(Segment* m, PaddleMove* p, std::int16_t subSteps, std::int32_t* travel,
                    StepSounds* sounds)
{
    if (!StrikePuck(m, p->body, p->x, p->y, p->length, p->angle, subSteps, travel)) {
        return false;
    }
    HearContact(sounds, SoundEffect::PaddleHit);
    return true;
}

bool PushByPaddle(Segment* m, PaddleMove* p, std::int16_t subSteps, std::int32_t* travel,
                  StepSounds* sounds)
{
    if (!PushPuckOut(m, p->body, p->x, p->y, p->length, subSteps, travel)) {
        return false;
    }
    HearContact(sounds, SoundEffect::PaddleHit);
    return true;
}

// A paddle moving near the puck splits the tick so that both advance in short pieces: the
// puck's travel t and each paddle's per-sub-step move are divided. Returns the number of
// sub-steps; *longest is the longest motion that decided it (0 when no paddle moves near).
std::int16_t ChooseSubSteps(const Body& puck, PaddleMove (&paddles)[2], std::int32_t* t,
                            std::int64_t* longest)
{
    std::int16_t subSteps = 1;
    *longest = 0;
    if (paddles[0].length == 0 && paddles[1].length == 0) {
        return subSteps;
    }
    SweepBox puckBox;
    GetMotionBox({puck.x, puck.y, *t, puck.angle}, PuckRadius, &puckBox);
    for (const PaddleMove& p : paddles) {
        SweepBox box;
        GetMoveBox(&box, p.body->x, p.body->y, p.body->nextX, p.body->nextY, PaddleRadius);
        if (BoxesOverlap(puckBox, box) && p.length > *longest) {
            *longest = p.length;
        }
    }
    if (*longest > 0) {
        if (*t > *longest) {
            *longest = *t;
        }
        if (*longest > SubStepLength) {
            subSteps = static_cast<std::int16_t>(*longest / SubStepLength);
            if (subSteps == 1) {
                subSteps = 2;
            }
            *t /= subSteps;
            for (PaddleMove& p : paddles) {
                p.stepX /= subSteps;
                p.stepY /= subSteps;
            }
        }
    }
    return subSteps;
}

// One sub-step: the puck's motion of length t from where it stands, through up to ContactLimit
// passes of repairs, wall rebounds, paddle strikes and push-outs. Leaves the sub-step's end in
// nextX, nextY and the direction in angle.
void RunSubStep(Body* puck, PaddleMove (&paddles)[2], std::int16_t subSteps, std::int32_t t,
                std::int32_t* travel, StepSounds* sounds)
{
    Segment m{puck->x, puck->y, t, puck->angle};
    sounds->contactHeard = false;
    for (int pass = 0; pass < ContactLimit; ++pass) {
        if (puck->goal != 0) {
            break;
        }
        if (!RepairPosition(&m, puck, sounds)) {
            bool contact = false;
            if (m.length > 0) {
                contact = BounceOffTable(&m, puck, travel, sounds) ||
                          StrikeByPaddle(&m, &paddles[0], subSteps, travel, sounds) ||
                          StrikeByPaddle(&m, &paddles[1], subSteps, travel, sounds);
            }
            if (!contact) {
                m.x += ScaledCos(m.angle, m.length);
                m.y += ScaledSin(m.angle, m.length);
                m.length = 0;
                if (!PushByPaddle(&m, &paddles[0], subSteps, travel, sounds) &&
                    !PushByPaddle(&m, &paddles[1], subSteps, travel, sounds)) {
                    break;
                }
            }
        }
        if (m.length < 0) {
            break;
        }
    }
    // Whatever the loop left (all of it after 21 passes) is covered in a straight line.
    puck->nextX = m.x + ScaledCos(m.angle, m.length);
    puck->nextY = m.y + ScaledSin(m.angle, m.length);
    puck->angle = m.angle;
}

// The tick's speed from the travel the contacts left, when they changed it.
void SettleSpeed(Body* puck, std::int32_t travel, std::int32_t startTravel, std::int16_t elapsed)
{
    if (travel == startTravel) {
        return;
    }
    puck->speed = travel / elapsed;
    if (puck->speed > MaxPuckSpeed) {
        puck->speed = MaxPuckSpeed;
    } else if (puck->speed < minimumSpeed) {
        puck->speed = 0;
    }
}

// A resting paddle close to the puck must be drawn again over the puck's image.
void MarkRedraws(Body* puck, const PaddleMove (&paddles)[2])
{
    for (const PaddleMove& p : paddles) {
        if (p.length == 0 &&
            PointDistance(puck->nextX, puck->nextY, p.body->nextX, p.body->nextY) <=
                static_cast<std::uint32_t>(overlapDistance)) {
            p.body->redraw = true;
            if (puck->speed == 0) {
                puck->redraw = true;
            }
        }
    }
}

}  // namespace

bool BounceOffWall(Segment* motion, const Segment& wall)
{
    if (motion->length <= 0) {
        return false;
    }
    // Only a motion toward the wall's face: (wall - motion) mod 360 strictly inside 0..180.
    const std::int16_t across = AddAngles(wall.angle, static_cast<std::int16_t>(-motion->angle));
    if (across == 0 || across >= 180) {
        return false;
    }
    TablePoint contact;
    if (!IntersectSegments(*motion, &contact, wall)) {
        return false;
    }
    motion->length -=
        static_cast<std::int32_t>(LongHypot(contact.x - motion->x, contact.y - motion->y));
    motion->x = contact.x;
    motion->y = contact.y;
    motion->angle = AddAngles(
        static_cast<std::int16_t>(2 * AddAngles(wall.angle, 90) - AddAngles(motion->angle, 180)),
        0);
    return true;
}

void StepPhysics(Match* match, Body* puck, SoundEvents* heard)
{
    heard->clear();
    StepSounds sounds{heard, false};
    const auto elapsed = static_cast<std::int16_t>(match->tickElapsedMs);
    if (puck->speed < 0 || match->matchState != InPlay) {
        return;
    }
    if (puck->goal != 0) {
        // The tick after a goal takes the puck out of play.
        puck->speed = -puck->goal;
        puck->nextY = 0;
        return;
    }
    // No time, no motion: this also keeps the speed's division away from zero.
    if (elapsed <= 0) {
        return;
    }

    std::int32_t travel = static_cast<std::int32_t>(std::int64_t{elapsed} * puck->speed);
    const std::int32_t startTravel = travel;
    std::int32_t t = travel;
    const std::int32_t startX = puck->x;
    const std::int32_t startY = puck->y;
    PaddleMove paddles[2] = {BeginPaddleMove(&match->playerPaddle),
                             BeginPaddleMove(&match->computerPaddle)};
    std::int64_t longest = 0;
    const std::int16_t subSteps = ChooseSubSteps(*puck, paddles, &t, &longest);
    if (t == 0 && longest == 0) {
        // Nothing else will ever step a resting puck left off the table.
        RepairNextPosition(puck, puck->x, puck->y, &sounds);
        return;
    }

    for (int i = 0; i < subSteps; ++i) {
        RunSubStep(puck, paddles, subSteps, t, &travel, &sounds);
        if (i + 1 < subSteps) {
            puck->x = puck->nextX;
            puck->y = puck->nextY;
            for (PaddleMove& p : paddles) {
                p.x += p.stepX;
                p.y += p.stepY;
            }
            t = travel / subSteps;
        }
    }
    // The loop may have run out of passes and covered the rest unchecked, or ended on a push
    // through a wall: the puck must not end the tick off the table.
    if (puck->goal == 0) {
        RepairNextPosition(puck, puck->nextX, puck->nextY, &sounds);
    }
    // The drawing step still has to erase the puck where it was.
    puck->x = startX;
    puck->y = startY;

    SettleSpeed(puck, travel, startTravel, elapsed);
    MarkRedraws(puck, paddles);
}
