// The physics step: one tick of the puck's travel between walls, goals and paddles.
#include "sim/physics.h"

#include "render/game_table.h"
#include "sim/collision.h"
#include "sim/fixed_point.h"
#include "sim/physics_internal.h"

std::int32_t overlapDistance = 0;
std::int16_t soundThisStep = 0;

namespace {

enum class WallKind { Loss, Rebound, GoalLine };

struct Wall {
    Segment segment;
    WallKind kind;
    std::int16_t goal;  // for a goal line: the puck's goal value when it is crossed
};

// The walls the puck's centre rebounds from, one puck radius inside the table's edges, in the
// order they are tried. The playing area lies to the left of each segment's direction.
constexpr Wall TableWalls[] = {
    {{-2250000, 5000000, 10000000, 270}, WallKind::Loss, 0},   // left side
    {{2250000, -5000000, 10000000, 90}, WallKind::Loss, 0},    // right side
    {{-750000, 4750000, 1750000, 180}, WallKind::Loss, 0},     // computer's end, left
    {{2500000, 4750000, 1750000, 180}, WallKind::Loss, 0},     // computer's end, right
    {{-500000, 5000000, 353553, 225}, WallKind::Loss, 0},      // computer's left post bevel
    {{750000, 4750000, 353553, 135}, WallKind::Loss, 0},       // computer's right post bevel
    {{-500000, 5500000, 500000, 270}, WallKind::Rebound, 0},   // computer's goal, left side
    {{500000, 5000000, 500000, 90}, WallKind::Rebound, 0},     // computer's goal, right side
    {{750000, 5500000, 1500000, 180}, WallKind::GoalLine, 2},  // computer's goal line
    {{-2500000, -4750000, 1750000, 0}, WallKind::Loss, 0},     // player's end, left
    {{750000, -4750000, 1750000, 0}, WallKind::Loss, 0},       // player's end, right
    {{-750000, -4750000, 353553, 315}, WallKind::Loss, 0},     // player's left post bevel
    {{500000, -5000000, 353553, 45}, WallKind::Loss, 0},       // player's right post bevel
    {{-500000, -5000000, 500000, 270}, WallKind::Rebound, 0},  // player's goal, left side
    {{500000, -5500000, 500000, 90}, WallKind::Rebound, 0},    // player's goal, right side
    {{-750000, -5500000, 1500000, 0}, WallKind::GoalLine, 1},  // player's goal line
};

constexpr std::int32_t SideWallX = 2250000;
constexpr std::int32_t EndWallY = 4750000;
constexpr std::int32_t GoalMouthX = 750000;
constexpr std::int32_t GoalInnerSideX = 500000;
constexpr std::int32_t GoalLineY = 5500000;
// |x| + |y| along a post's bevel, from (750,000, 4,750,000) to (500,000, 5,000,000).
constexpr std::int64_t PostBevelSum = 5500000;
constexpr std::int32_t RepairInset = 1000;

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
bool RepairPosition(Segment* m, Body* puck)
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
    } else if (ay > EndWallY && ax > GoalInnerSideX && ax + ay > PostBevelSum) {
        m->y = m->y > 0 ? EndWallY - RepairInset : -EndWallY + RepairInset;
    } else if (ay > GoalLineY) {
        m->y = m->y > 0 ? GoalLineY : -GoalLineY;
        puck->goal = m->y > 0 ? 2 : 1;
        if (soundOn != 0) {
            StartSoundEffect(SoundEffect::PuckGoal);
        }
    } else {
        return false;
    }
    return true;
}

// Repairs the point until it lies on the table (a corner takes two repairs) and makes it the
// puck's next position if it had to.
void RepairNextPosition(Body* puck, std::int32_t x, std::int32_t y)
{
    Segment point{x, y, 0, puck->angle};
    bool repaired = false;
    while (RepairPosition(&point, puck)) {
        repaired = true;
    }
    if (repaired) {
        puck->nextX = point.x;
        puck->nextY = point.y;
    }
}

// Tries the walls in table order; the first one hit takes effect.
bool BounceOffTable(Segment* m, Body* puck, std::int32_t* travel)
{
    for (const Wall& wall : TableWalls) {
        if (!BounceOffWall(m, wall.segment)) {
            continue;
        }
        if (wall.kind == WallKind::Loss) {
            *travel -= *travel / 12;
            StartContactSound(SoundEffect::WallHit);
        } else if (wall.kind == WallKind::GoalLine) {
            puck->goal = wall.goal;
            if (soundOn != 0) {
                StartSoundEffect(SoundEffect::PuckGoal);
            }
        }
        return true;
    }
    return false;
}

bool StrikeByPaddle(Segment* m, PaddleMove* p, std::int16_t subSteps, std::int32_t* travel)
{
    return StrikePuck(m, p->body, p->x, p->y, p->length, p->angle, subSteps, travel);
}

bool PushByPaddle(Segment* m, PaddleMove* p, std::int16_t subSteps, std::int32_t* travel)
{
    return PushPuckOut(m, p->body, p->x, p->y, p->length, subSteps, travel);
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

void StepPhysics(GameTable* table, Body* puck)
{
    const auto elapsed = static_cast<std::int16_t>(table->tickElapsedMs);
    if (puck->speed < 0 || table->matchState != 0) {
        return;
    }
    if (puck->goal != 0) {
        // The tick after a goal takes the puck out of play.
        puck->speed = -puck->goal;
        puck->nextY = 0;
        return;
    }
    // No time, no motion: this also keeps the speed's division below away from zero.
    if (elapsed <= 0) {
        return;
    }

    std::int32_t travel = static_cast<std::int32_t>(std::int64_t{elapsed} * puck->speed);
    const std::int32_t startTravel = travel;
    std::int32_t t = travel;
    const std::int32_t startX = puck->x;
    const std::int32_t startY = puck->y;
    PaddleMove paddles[2] = {BeginPaddleMove(&table->playerPaddle),
                             BeginPaddleMove(&table->computerPaddle)};

    // A paddle moving near the puck splits the tick so that both advance in short pieces.
    std::int16_t subSteps = 1;
    std::int64_t longest = 0;
    if (paddles[0].length != 0 || paddles[1].length != 0) {
        SweepBox puckBox;
        GetMotionBox({puck->x, puck->y, t, puck->angle}, PuckRadius, &puckBox);
        for (const PaddleMove& p : paddles) {
            SweepBox box;
            GetMoveBox(&box, p.body->x, p.body->y, p.body->nextX, p.body->nextY, PaddleRadius);
            if (BoxesOverlap(puckBox, box) && p.length > longest) {
                longest = p.length;
            }
        }
        if (longest > 0) {
            if (t > longest) {
                longest = t;
            }
            if (longest > SubStepLength) {
                subSteps = static_cast<std::int16_t>(longest / SubStepLength);
                if (subSteps == 1) {
                    subSteps = 2;
                }
                t /= subSteps;
                for (PaddleMove& p : paddles) {
                    p.stepX /= subSteps;
                    p.stepY /= subSteps;
                }
            }
        }
    }
    if (t == 0 && longest == 0) {
        // Nothing else will ever step a resting puck left off the table.
        RepairNextPosition(puck, puck->x, puck->y);
        return;
    }

    for (int i = 0; i < subSteps; ++i) {
        Segment m{puck->x, puck->y, t, puck->angle};
        soundThisStep = 0;
        for (int pass = 0; pass < ContactLimit; ++pass) {
            if (puck->goal != 0) {
                break;
            }
            if (!RepairPosition(&m, puck)) {
                bool contact = false;
                if (m.length > 0) {
                    contact = BounceOffTable(&m, puck, &travel) ||
                              StrikeByPaddle(&m, &paddles[0], subSteps, &travel) ||
                              StrikeByPaddle(&m, &paddles[1], subSteps, &travel);
                }
                if (!contact) {
                    m.x += ScaledCos(m.angle, m.length);
                    m.y += ScaledSin(m.angle, m.length);
                    m.length = 0;
                    if (!PushByPaddle(&m, &paddles[0], subSteps, &travel) &&
                        !PushByPaddle(&m, &paddles[1], subSteps, &travel)) {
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
        RepairNextPosition(puck, puck->nextX, puck->nextY);
    }
    // The drawing step still has to erase the puck where it was.
    puck->x = startX;
    puck->y = startY;

    if (travel != startTravel) {
        puck->speed = travel / elapsed;
        if (puck->speed > MaxPuckSpeed) {
            puck->speed = MaxPuckSpeed;
        } else if (puck->speed < minimumSpeed) {
            puck->speed = 0;
        }
    }

    // A resting paddle close to the puck must be drawn again over the puck's image.
    for (const PaddleMove& p : paddles) {
        if (p.length == 0 &&
            PointDistance(puck->nextX, puck->nextY, p.body->nextX, p.body->nextY) <=
                static_cast<std::uint32_t>(overlapDistance)) {
            p.body->redraw = 1;
            if (puck->speed == 0) {
                puck->redraw = 1;
            }
        }
    }
}
