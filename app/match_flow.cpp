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

// The same bodies, scores and state, whatever the tick clock says.
bool SameMatch(const Match& a, const Match& b)
{
    Match c = a;
    c.lastTickTime = b.lastTickTime;
    c.tickElapsedMs = b.tickElapsedMs;
    return c == b;
}

void EraseBodies(GameTable* table)
{
    EraseBody(table, 0, &table->match.puck);
    EraseBody(table, 1, &table->match.playerPaddle);
    EraseBody(table, 2, &table->match.computerPaddle);
}

void DrawBodies(GameTable* table)
{
    DrawBody(table, 0, &table->match.puck);
    DrawBody(table, 1, &table->match.playerPaddle);
    DrawBody(table, 2, &table->match.computerPaddle);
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
bool CountGoal(const Shell& shell)
{
    GameTable* table = shell.mainTable;
    const int side = ComputerGoal - table->match.puck.goal;
    if (side != 0 && side != 1) {
        return false;
    }
    table->match.scores[side] += 1;
    HDC dc = GetDC(shell.mainWindow);
    DrawScoreMark(dc, table->match.scores[side],
                  side == 1 ? ScoreSide::Computer : ScoreSide::Player, table);
    ReleaseDC(shell.mainWindow, dc);
    return table->match.scores[side] >= table->match.pointsToWin;
}

void ServePuck(const Shell& shell)
{
    GameTable* table = shell.mainTable;
    if (ServeAfterGoal(&table->match)) {
        DrawBody(table, 0, &table->match.puck);
    }
}

void ShowGameOver(Shell& shell)
{
    HoldPause(shell);
    EndMouseControl(shell);
    const GameTable* table = shell.mainTable;
    // The puck still carries the goal that ended the match.
    const bool computerWon = table->match.puck.goal == PlayerGoal;
    const int winner = computerWon ? table->match.scores[1] : table->match.scores[0];
    const int loser = computerWon ? table->match.scores[0] : table->match.scores[1];
    if (MessageBox(shell.mainWindow, GameOverRemark(computerWon, winner, loser), "Game Over",
                   MB_YESNO) == IDYES) {
        PostMessage(shell.mainWindow, WM_COMMAND, IDM_NEW, 0);
    } else {
        PostMessage(shell.mainWindow, WM_CLOSE, 0, 0);
    }
}

// The rules' part of a tick before the step: serving, counting a goal, noticing one. False when
// the match is over.
bool RunMatchRules(Shell& shell, GameTable* table)
{
    switch (table->match.matchState) {
        case WaitingForServe:
            ServePuck(shell);
            break;
        case GoalScored:
            if (CountGoal(shell)) {
                ShowGameOver(shell);
                return false;
            }
            ServePuck(shell);
            break;
        default:
            if (table->match.puck.speed < 0) {
                table->match.matchState = GoalScored;
            }
            break;
    }
    return true;
}

}  // namespace

void RunTick(Shell& shell, WPARAM timerId)
{
    GameTable* table = shell.mainTable;
    if (timerId != TickTimerId || MatchPaused(shell) || table == nullptr ||
        AcceptTick(&table->match, timeGetTime()) == 0) {
        return;
    }
    shell.restingMatch.reset();
    const Match before = table->match;
    if (!RunMatchRules(shell, table)) {
        return;
    }
    RunOpponent(&shell.computerOpponent, &table->match);
    SoundEvents heard;
    StepPhysics(&table->match, &table->match.puck, &heard);
    for (const SoundEffect effect : heard) {
        PlaySoundEffect(shell, effect);
    }
    EraseBodies(table);
    DrawBodies(table);
    // A tick that moved nothing, in play with the puck at rest and the opponent waiting, will be
    // followed by ticks that do nothing either, however long apart, until something outside the
    // tick changes the match: the loop may stop offering them.
    const Match& now = table->match;
    if (now.matchState == InPlay && now.puck.speed == 0 && SameMatch(before, now) &&
        OpponentWaiting(shell.computerOpponent, &now)) {
        shell.restingMatch = now;
    }
}

bool MatchAtRest(const Shell& shell)
{
    const GameTable* table = shell.mainTable;
    return shell.restingMatch && table != nullptr && SameMatch(*shell.restingMatch, table->match) &&
           OpponentWaiting(shell.computerOpponent, &table->match);
}

void StartNewGame(Shell& shell, GameStart start)
{
    const bool again = start == GameStart::Again;
    // A new game, or a new window, plays its first tick whatever the last one left.
    shell.restingMatch.reset();
    GameTable* table = shell.mainTable;
    // A new window's table starts with a zero score and no serve delay anyway.
    StartMatch(&table->match);
    // The last match's score marks may lie on the frame, which the window shows.
    if (again && !RestoreScene(table)) {
        EraseBodies(table);
    }
    DrawBodies(table);
    AcceptTick(&table->match, timeGetTime());
    shell.gameRunning = true;
    // A new game starts in play, whatever pause the last one was left in.
    shell.pause.userPaused = false;
    ResumeAfterPause(shell);
    if (again) {
        InvalidateRect(shell.mainWindow, nullptr, FALSE);
    }
}
