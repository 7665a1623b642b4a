// The match flow: what each tick does, counting goals and drawing their marks, serving the puck
// again, the end of a match with its remark, and new games.
#include "app/app.h"
#include "opponent/opponent.h"
#include "render/render.h"
#include "sim/fixed_point.h"
#include "sim/frame_timing.h"
#include "sim/physics.h"
#include "sim/table_geometry.h"

namespace {

constexpr std::int32_t PlayerServeY = -1500000;
constexpr std::int32_t ComputerServeY = 1500000;
constexpr std::int32_t PlayerPaddleStartY = -PaddleBackY;
constexpr std::int32_t ComputerPaddleStartY = PaddleBackY;
// The player's paddle must stand further than this from his serve spot before he gets the puck.
constexpr std::uint32_t ServeClearance = 640000;
constexpr std::uint16_t ComputerServeDelay = 1000;

void EraseBodies(GameTable* table)
{
    EraseBody(table, 0, &table->puck);
    EraseBody(table, 1, &table->playerPaddle);
    EraseBody(table, 2, &table->computerPaddle);
}

void DrawBodies(GameTable* table)
{
    DrawBody(table, 0, &table->puck);
    DrawBody(table, 1, &table->playerPaddle);
    DrawBody(table, 2, &table->computerPaddle);
}

// The remark of the game-over box for a final score.
const char* GameOverRemark(bool computerWon, int winnerScore, int loserScore)
{
    static const char* const ComputerRemarks[4] = {
        "I didn't even break a sweat!  Let's see if you can do better, OK?",
        "Yay!  I won!!  Want to try again?",
        "Yay!  I won!!  Want to play again?",
        "I won, but it was close!  Want to play another game?",
    };
    static const char* const PlayerRemarks[4] = {
        "You cleaned my clock!!  But I am not afraid of you -- want to play again?",
        "Ouch!  That wasn't even a close game.  Can I try again?",
        "Congratulations!  Shall we play another?",
        "You won, but it was close!  Shall we play again?",
    };
    // Quarters of the ratio, compared without dividing: 4 * loser against k * winner.
    int row = 0;
    while (row < 3 && 4 * loserScore >= (row + 1) * winnerScore) {
        ++row;
    }
    return computerWon ? ComputerRemarks[row] : PlayerRemarks[row];
}

// Counts the goal the puck carries and draws its mark; true when the match is over.
bool CountGoal()
{
    GameTable* table = MainTable();
    const int side = ComputerGoal - table->puck.goal;
    if (side != 0 && side != 1) {
        return false;
    }
    table->scores[side] += 1;
    HDC dc = GetDC(mainWindow);
    DrawScoreMark(dc, table->scores[side], side == 1, table);
    ReleaseDC(mainWindow, dc);
    return table->scores[side] >= table->pointsToWin;
}

void ServePuck()
{
    GameTable* table = MainTable();
    Body& puck = table->puck;
    const std::int16_t goal = puck.goal;
    if (goal == PlayerGoal && PointDistance(0, PlayerServeY, table->playerPaddle.x,
                                            table->playerPaddle.y) <= ServeClearance) {
        table->matchState = WaitingForServe;
        return;
    }
    puck.nextX = 0;
    puck.nextY = goal == ComputerGoal ? ComputerServeY : PlayerServeY;
    puck.speed = 0;
    puck.angle = 0;
    table->matchState = InPlay;
    puck.goal = NoGoal;
    DrawBody(table, 0, &puck);
    if (goal == ComputerGoal) {
        table->serveDelay = ComputerServeDelay;
    }
}

void ShowGameOver()
{
    HoldPause();
    if (mouseControl) {
        ReleaseMouseControl();
    }
    const GameTable* table = MainTable();
    // The puck still carries the goal that ended the match.
    const bool computerWon = table->puck.goal == PlayerGoal;
    const int winner = computerWon ? table->scores[1] : table->scores[0];
    const int loser = computerWon ? table->scores[0] : table->scores[1];
    if (MessageBox(mainWindow, GameOverRemark(computerWon, winner, loser), "Game Over", MB_YESNO) ==
        IDYES) {
        PostMessage(mainWindow, WM_COMMAND, IDM_NEW, 0);
    } else {
        PostMessage(mainWindow, WM_CLOSE, 0, 0);
    }
}

}  // namespace

void RunTick(WPARAM timerId)
{
    GameTable* table = MainTable();
    if (timerId != TickTimerId || paused || table == nullptr || AcceptTick(table) == 0) {
        return;
    }
    switch (table->matchState) {
        case WaitingForServe:
            ServePuck();
            break;
        case GoalScored:
            if (CountGoal()) {
                ShowGameOver();
                return;
            }
            ServePuck();
            break;
        default:
            if (table->puck.speed < 0) {
                table->matchState = GoalScored;
            }
            break;
    }
    RunOpponent(table);
    StepPhysics(table, &table->puck);
    EraseBodies(table);
    DrawBodies(table);
}

void StartNewGame(BOOL first)
{
    GameTable* table = MainTable();
    Body& puck = table->puck;
    puck.nextX = 0;
    puck.nextY = PlayerServeY;
    puck.angle = 0;
    puck.speed = 0;
    puck.goal = NoGoal;
    table->matchState = InPlay;
    table->playerPaddle.nextX = 0;
    table->playerPaddle.nextY = PlayerPaddleStartY;
    table->computerPaddle.nextX = 0;
    table->computerPaddle.nextY = ComputerPaddleStartY;
    if (!first) {
        EraseBodies(table);
        table->scores[0] = 0;
        table->scores[1] = 0;
        table->serveDelay = 0;
    }
    DrawBodies(table);
    AcceptTick(table);
    gameRunning = true;
    // A new game starts in play, whatever pause the last one was left in.
    userPaused = false;
    ResumeAfterPause();
    if (!first) {
        InvalidateRect(mainWindow, nullptr, FALSE);
    }
}
