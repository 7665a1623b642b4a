// The match flow: goals by each side with their marks, the serve rules, a rebuild while the
// serve waits, the game-over remarks and the answers to the game-over box.
#include "tests/app/app_scenario.h"

#include <vector>

namespace {

// Centres of the first score mark of each side, on top of the side walls.
constexpr std::int32_t PlayerMarkX = 2550000;
// The computer's mark is the player's with both signs turned, the same place seen from the other
// end of the table.
constexpr std::int32_t ComputerMarkX = -2550000;
constexpr std::int32_t PlayerMarkY = -4790000;
constexpr std::int32_t ComputerMarkY = 4790000;
constexpr std::int32_t WallTop = 100000;

// Holds plain copies and no pointer to the match, so a record stays valid after a rebuild or the
// end of the program has removed the table it came from.
struct TickRecord {
    DWORD time;
    std::int16_t matchState;
    std::int16_t goal;
    std::int32_t speed;
    std::int16_t scores[2];
    std::uint16_t serveDelay;
    std::int32_t puckY;
};

// Records the match whenever an accepted tick changed it.
void RecordTicks(AppScenario& app, DWORD from, DWORD until, std::vector<TickRecord>* records)
{
    app.Every(from, 1, [&app, until, records] {
        const GameTable* t = MainTable();
        // Polling each millisecond finds the same tick several times; a change of lastTickTime
        // marks a new one. The first record is whatever state the match has at the start. A later
        // call with the same vector goes on from its last record.
        if (records->empty() || records->back().time != t->match.lastTickTime) {
            records->push_back(TickRecord{t->match.lastTickTime,
                                          t->match.matchState,
                                          t->match.puck.goal,
                                          t->match.puck.speed,
                                          {t->match.scores[0], t->match.scores[1]},
                                          t->match.serveDelay,
                                          t->match.puck.nextY});
        }
        // Returning false ends the polling. The vector is filled while the program runs, so it has
        // to outlive Run.
        return app.backend.now < until;
    });
}

TEST(MatchFlowTest, PlayerGoalIsCountedOnceWithItsMarkAndTheComputerServesAfterADelay)
{
    AppScenario app;
    std::vector<TickRecord> ticks;
    COLORREF markBefore = 0;
    COLORREF markAfter = 0;
    app.At(100, [&] {
        markBefore = PixelAt(app.driver, PlayerMarkX, PlayerMarkY, WallTop);
        AppScenario::ShootIntoComputerGoal();
    });
    // Registered after the shot at the same time, so the records begin with the puck already on
    // its way.
    RecordTicks(app, 100, 200, &ticks);
    app.At(200, [&] { markAfter = PixelAt(app.driver, PlayerMarkX, PlayerMarkY, WallTop); });
    app.ExitAt(210);
    EXPECT_EQ(app.Run(), 0);

    // The ticks of a goal: the goal is noticed, the puck leaves play, the match enters state 1,
    // and the next tick counts the point and serves.
    std::size_t noticed = 0;
    while (noticed < ticks.size() && ticks[noticed].goal == 0) {
        ++noticed;
    }
    // The checks below index three records past the one found, so the test must stop here if the
    // goal was not noticed or the recording ended too early.
    ASSERT_LT(noticed + 3, ticks.size());
    EXPECT_EQ(ticks[noticed].goal, 2);
    EXPECT_EQ(ticks[noticed].speed >= 0, true);
    // A speed of -2 marks a puck that has left play. The match itself is still in state 0 and
    // changes one tick later.
    EXPECT_EQ(ticks[noticed + 1].speed, -2);
    EXPECT_EQ(ticks[noticed + 1].matchState, 0);
    EXPECT_EQ(ticks[noticed + 2].matchState, 1);
    // Entering state 1 does not count the point yet; the score and the serve come together on the
    // following tick.
    EXPECT_EQ(ticks[noticed + 2].scores[0], 0);
    const TickRecord& counted = ticks[noticed + 3];
    EXPECT_EQ(counted.scores[0], 1);
    EXPECT_EQ(counted.matchState, 0);
    EXPECT_EQ(counted.goal, 0);
    // The computer serves from its own half, at +1,500,000, and after a delay of 1000. The
    // player's serve lies at -1,500,000 and has no delay.
    EXPECT_EQ(counted.puckY, 1500000);
    EXPECT_EQ(counted.serveDelay, 1000);
    // The recording goes on well past the goal, so a point counted again on a later tick would
    // show in the last record.
    EXPECT_EQ(ticks.back().scores[0], 1);
    EXPECT_EQ(ticks.back().scores[1], 0);

    EXPECT_NE(markBefore, TestShell().colorScheme.scoreColor);
    EXPECT_EQ(markAfter, TestShell().colorScheme.scoreColor);
}

TEST(MatchFlowTest, ComputerGoalWaitsUntilThePlayersPaddleLeavesTheServeSpot)
{
    // Distances of the player's paddle from (0, -1,500,000) when the goal is counted.
    struct Case {
        const char* name;
        std::int32_t paddleY;
        bool waits;
    };
    // The clearance is 1,500,000 - 860,000 = 640,000 and belongs to the waiting side: at that
    // distance the serve waits, while at 640,001 it goes ahead.
    const Case cases[] = {
        {"on the spot", -1500000, true},
        {"exactly the clearance", -860000, true},
        {"one unit beyond", -859999, false},
        {"at its start", -4680000, false},
    };
    for (const Case& c : cases) {
        AppScenario app;
        std::vector<TickRecord> ticks;
        COLORREF mark = 0;
        app.At(100, [&] {
            GameTable* t = MainTable();
            // With x at 0 the distance to the serve spot lies in y alone, so paddleY sets it
            // exactly.
            t->match.playerPaddle.nextX = 0;
            t->match.playerPaddle.nextY = c.paddleY;
            AppScenario::ShootIntoPlayerGoal();
        });
        RecordTicks(app, 100, 300, &ticks);
        // Moving the paddle away lets the serve happen on the next tick.
        app.At(300, [&] {
            mark = PixelAt(app.driver, ComputerMarkX, ComputerMarkY, WallTop);
            // -3,000,000 is 1,500,000 from the spot, well beyond the clearance. The mark is read
            // just before, which shows that it is drawn while the serve still waits.
            MainTable()->match.playerPaddle.nextY = -3000000;
        });
        RecordTicks(app, 301, 320, &ticks);
        app.ExitAt(330);
        EXPECT_EQ(app.Run(), 0) << c.name;
        ASSERT_FALSE(ticks.empty()) << c.name;

        bool waited = false;
        // The size of the list means that no serve was found; the ASSERT below catches that before
        // the index is used.
        std::size_t served = ticks.size();
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            waited = waited || ticks[i].matchState == 2;
            // The first tick with the point counted and the match back in state 0 is the serve.
            // While the paddle blocks it, the score is already 1 but the state is 2.
            if (served == ticks.size() && ticks[i].scores[1] == 1 && ticks[i].matchState == 0) {
                served = i;
            }
        }
        EXPECT_EQ(waited, c.waits) << c.name;
        ASSERT_LT(served, ticks.size()) << c.name;
        // A blocked serve can come only after the paddle has moved at 300, and a free one must
        // have come before that.
        EXPECT_EQ(ticks[served].time >= 300, c.waits) << c.name;
        EXPECT_EQ(ticks[served].puckY, -1500000) << c.name;
        EXPECT_EQ(ticks[served].serveDelay, 0) << c.name;
        EXPECT_EQ(ticks.back().scores[1], 1) << c.name;
        EXPECT_EQ(ticks.back().scores[0], 0) << c.name;
        EXPECT_EQ(mark, TestShell().colorScheme.scoreColor) << c.name;
    }
}

TEST(MatchFlowTest, RebuildWhileTheServeWaitsCountsTheGoalOnce)
{
    AppScenario app;
    std::vector<TickRecord> ticks;
    app.At(100, [] {
        // On the serve spot itself, so the goal leads into state 2 and stays there until the
        // paddle is moved.
        MainTable()->match.playerPaddle.nextY = -1500000;
        AppScenario::ShootIntoPlayerGoal();
    });
    std::int16_t stateBefore = -1;
    app.At(200, [&] {
        stateBefore = MainTable()->match.matchState;
        app.backend.ResizeClient(TestShell().mainWindow, 360, 330);
        // Checked straight after the rebuild, so the new table must have taken over the waiting
        // state and not reached it by a tick of its own.
        EXPECT_EQ(MainTable()->match.matchState, 2);
    });
    RecordTicks(app, 200, 300, &ticks);
    app.At(300, [] { MainTable()->match.playerPaddle.nextY = -4000000; });
    RecordTicks(app, 301, 400, &ticks);
    app.ExitAt(410);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(stateBefore, 2);
    ASSERT_FALSE(ticks.empty());
    for (const TickRecord& tick : ticks) {
        EXPECT_EQ(tick.scores[1], 1) << "tick at " << tick.time;
        // State 1 is the one whose next tick counts a point. A rebuild that fell back to it would
        // count the goal a second time.
        EXPECT_NE(tick.matchState, 1) << "tick at " << tick.time;
    }
    EXPECT_EQ(ticks.back().matchState, 0);
    EXPECT_EQ(ticks.back().goal, 0);
}

TEST(MatchFlowTest, GameOverRemarkFollowsTheRatioOfTheScores)
{
    struct Case {
        const char* name;
        int pointsToWin;
        bool computerWins;
        int loserScore;
        const char* remark;
    };
    // Ordered from a one-sided match to a close one, so a higher index goes with a larger share of
    // the winner's points for the loser.
    const char* const computer[4] = {
        "I didn't even break a sweat!  Let's see if you can do better, OK?",
        "Yay!  I won!!  Want to try again?",
        "Yay!  I won!!  Want to play again?",
        "I won, but it was close!  Want to play another game?",
    };
    const char* const player[4] = {
        "You cleaned my clock!!  But I am not afraid of you -- want to play again?",
        "Ouch!  That wasn't even a close game.  Can I try again?",
        "Congratulations!  Shall we play another?",
        "You won, but it was close!  Shall we play again?",
    };
    // The results fit steps at a quarter, a half and three quarters of the winner's score: 2/11 =
    // 0.18 gives index 0, 1/4 and 5/11 = 0.45 give 1, 2/4 and 8/11 = 0.73 give 2, 3/4 and 9/11 =
    // 0.82 give 3.
    const Case cases[] = {
        {"4-1 player", 4, false, 1, player[1]},
        {"4-2 player", 4, false, 2, player[2]},
        {"4-3 player", 4, false, 3, player[3]},
        {"4-1 computer", 4, true, 1, computer[1]},
        {"4-2 computer", 4, true, 2, computer[2]},
        {"4-3 computer", 4, true, 3, computer[3]},
        {"4-0 computer", 4, true, 0, computer[0]},
        {"11-2 computer", 11, true, 2, computer[0]},
        {"11-3 computer", 11, true, 3, computer[1]},
        {"11-5 computer", 11, true, 5, computer[1]},
        {"11-6 computer", 11, true, 6, computer[2]},
        {"11-8 computer", 11, true, 8, computer[2]},
        {"11-9 computer", 11, true, 9, computer[3]},
        {"11-10 player", 11, false, 10, player[3]},
        {"11-2 player", 11, false, 2, player[0]},
        {"11-6 player", 11, false, 6, player[2]},
        {"0 points: first goal wins", 0, false, 0, player[0]},
    };
    for (const Case& c : cases) {
        AppScenario app;
        // The cases to 11 points run without a settings file, so they also check that 11 is the
        // number used when nothing is set.
        if (c.pointsToWin != 11) {
            app.driver.WriteConfigFile(
                "zirove.ini", "[Zirove]\nPointsToWin=" + std::to_string(c.pointsToWin) + "\n");
        }
        std::int16_t pausedInBox = 0;
        app.backend.onMessageBox = [&](const HeadlessBackend::MessageBoxCall&) {
            pausedInBox = MatchPaused(TestShell());
        };
        app.At(100, [&] {
            GameTable* t = MainTable();
            const int winner = c.computerWins ? 1 : 0;
            // One point short, so the shot below decides the match. For 0 points the subtraction
            // would give -1; max keeps the score at 0, and the first goal wins at 1.
            t->match.scores[winner] = static_cast<std::int16_t>(std::max(c.pointsToWin - 1, 0));
            t->match.scores[1 - winner] = static_cast<std::int16_t>(c.loserScore);
            if (c.computerWins) {
                AppScenario::ShootIntoPlayerGoal();
            } else {
                AppScenario::ShootIntoComputerGoal();
            }
        });
        // No answer queued: the box is answered No, which ends the program.
        EXPECT_EQ(app.Run(), 0) << c.name;
        ASSERT_EQ(app.backend.messageBoxes.size(), 1u) << c.name;
        EXPECT_EQ(app.backend.messageBoxes[0].text, c.remark) << c.name;
        EXPECT_EQ(app.backend.messageBoxes[0].caption, "Game Over") << c.name;
        EXPECT_EQ(app.backend.messageBoxes[0].type, MB_YESNO) << c.name;
        EXPECT_EQ(pausedInBox, 1) << c.name;
        AppScenario::ExpectNothingLeft();
    }
}

TEST(MatchFlowTest, YesStartsANewMatchWithMouseControlOff)
{
    AppScenario app;
    app.backend.messageBoxAnswers = {IDYES};
    // The user reads the box for three seconds; that time is not game time.
    DWORD answered = 0;
    app.backend.onMessageBox = [&](const HeadlessBackend::MessageBoxCall&) {
        // Moves the clock from inside the box, as if the loop had stood still. If this counted as
        // game time, one tick would measure 3000 ms or more.
        app.backend.now += 3000;
        answered = app.backend.now;
    };
    // The click turns mouse control on, so the test can tell that an ordinary goal leaves it on
    // and the end of the match turns it off.
    app.At(50, [&] { app.driver.Click(TestShell().mainWindow, 10, 10); });
    std::int16_t controlAfterGoal = 0;
    app.At(100, [] { AppScenario::ShootIntoComputerGoal(); });
    app.At(200, [&] {
        controlAfterGoal = TestShell().mouse.control;
        // At 10 to 9 the next goal makes 11 and ends the match; the close score also selects the
        // remark checked below.
        MainTable()->match.scores[0] = 10;
        MainTable()->match.scores[1] = 9;
        AppScenario::ShootIntoComputerGoal();
    });
    int longestTickAfter = 0;
    app.Every(300, 1, [&] {
        // Ticks before the answer are left out, so the longest one measured belongs to the new
        // match.
        if (answered != 0 && MainTable()->match.lastTickTime > answered) {
            longestTickAfter = std::max<int>(longestTickAfter, MainTable()->match.tickElapsedMs);
        }
        return app.backend.now < 3400;
    });
    // The new match stands at rest until the puck moves; its clock starts at the answer.
    std::uint32_t clockAtRest = 0;
    app.At(3300, [&] {
        clockAtRest = MainTable()->match.lastTickTime;
        AppScenario::PlacePuck(0, -2000000, 90, 400);
    });
    // A copy, because the table no longer exists once Run has returned.
    GameTable after{};
    // Both start at 1, the opposite of what is expected, so a callback that did not run fails the
    // checks.
    std::int16_t pausedAfter = 1;
    std::int16_t controlAfter = 1;
    app.At(3400, [&] {
        after = *MainTable();
        pausedAfter = MatchPaused(TestShell());
        controlAfter = TestShell().mouse.control;
    });
    app.ExitAt(3410);
    EXPECT_EQ(app.Run(), 0);
    // A goal does not end mouse control; the end of the match does.
    EXPECT_EQ(controlAfterGoal, 1);
    ASSERT_EQ(app.backend.messageBoxes.size(), 1u);
    EXPECT_EQ(app.backend.messageBoxes[0].text, "You won, but it was close!  Shall we play again?");
    EXPECT_EQ(controlAfter, 0);
    // Ending mouse control also has to show the cursor again, lift its clipping and release the
    // capture, or the user could not use the desktop normally.
    EXPECT_TRUE(app.backend.cursorVisible);
    EXPECT_FALSE(app.backend.cursorClip.has_value());
    EXPECT_EQ(app.backend.capture, nullptr);
    EXPECT_EQ(pausedAfter, 0);
    EXPECT_EQ(after.match.scores[0], 0);
    EXPECT_EQ(after.match.scores[1], 0);
    EXPECT_EQ(after.match.serveDelay, 0);
    // The new match runs from the answer on, its ticks measured from its start.
    EXPECT_GE(clockAtRest, answered);
    // The copy is taken at 3400, so a tick at 3390 or later shows that the match was still running
    // then.
    EXPECT_GE(after.match.lastTickTime, 3390u);
    EXPECT_EQ(longestTickAfter, 5);
    AppScenario::ExpectNothingLeft();
}

// "Game Over" asks Yes or No and nothing else: Escape and the close button leave the box open and
// the program running, until the player answers. A box with OK alone takes Escape as OK.
TEST(MatchFlowTest, TheGameOverBoxEndsOnlyThroughItsButtons)
{
    struct Case {
        const char* name;
        // Used up in order: the entries before the last are dismissals that the box must ignore,
        // and the last is the button that closes it.
        std::vector<int> answers;
        bool running;  // the program runs on after the box
    };
    const int Dismiss = HeadlessBackend::DismissBox;
    const Case cases[] = {
        {"Escape, then Yes", {Dismiss, IDYES}, true},
        {"Escape and close, then Yes", {Dismiss, Dismiss, IDYES}, true},
        {"Escape, then No", {Dismiss, IDNO}, false},
    };
    for (const Case& c : cases) {
        AppScenario app;
        app.driver.WriteConfigFile("zirove.ini", "[Zirove]\nPointsToWin=1\n");
        app.backend.messageBoxAnswers = c.answers;
        app.At(100, [] { AppScenario::ShootIntoComputerGoal(); });
        bool runningAfter = false;
        app.At(2000, [&] {
            runningAfter = TestShell().mainWindow != nullptr;
            // A run answered Yes would go on without end, so it is closed here; after No the
            // program has ended by itself.
            if (runningAfter) {
                PostMessage(TestShell().mainWindow, WM_CLOSE, 0, 0);
            }
        });
        EXPECT_EQ(app.Run(), 0) << c.name;
        ASSERT_EQ(app.backend.messageBoxes.size(), 1u) << c.name;
        const HeadlessBackend::MessageBoxCall& box = app.backend.messageBoxes[0];
        EXPECT_EQ(box.caption, "Game Over") << c.name;
        // Two dismissals before Yes make three answers, so 3 - 1 = 2 must have been ignored while
        // the same single box stayed open.
        EXPECT_EQ(box.dismissalsIgnored, static_cast<int>(c.answers.size()) - 1) << c.name;
        EXPECT_EQ(box.answer, c.answers.back()) << c.name;
        EXPECT_EQ(runningAfter, c.running) << c.name;
    }

    AppScenario app;
    // Without help, F1 brings up a box with OK alone. The same dismissal that "Game Over" ignores
    // closes this one and is reported as IDOK.
    app.backend.helpAvailable = false;
    app.backend.messageBoxAnswers = {Dismiss};
    app.At(100, [&] { app.driver.PressKey(TestShell().mainWindow, VK_F1); });
    app.ExitAt(200);
    EXPECT_EQ(app.Run(), 0);
    ASSERT_EQ(app.backend.messageBoxes.size(), 1u);
    EXPECT_EQ(app.backend.messageBoxes[0].text, "Unable to execute Help program.");
    EXPECT_EQ(app.backend.messageBoxes[0].answer, IDOK);
    EXPECT_EQ(app.backend.messageBoxes[0].dismissalsIgnored, 0);
}

}  // namespace
