// The About, Opponent and View Angle dialogs and the preview control, run in the whole program
// with the user scripted: the pause around each dialog, the opponent's range checks and what they
// save, the angle's edit and scroll arithmetic, OK and Cancel, and when the preview is rebuilt.
#include "tests/app/dialog_scenario.h"

#include "opponent/opponent.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// A plain substring search, with no regard to line ends: a bare key such as "OppQuickness" matches
// whatever its value is, which suits the checks that nothing was written, and a full line also
// matches as the start of a longer one.
bool Has(const std::string& settings, const std::string& line)
{
    return settings.find(line) != std::string::npos;
}

// Each dialog runs in its own program on one timeline: the puck starts at 100, the dialog is
// chosen at 200, Escape comes at 500 and the exit at 700. The watch samples until 50 ms after the
// close, so an earlier exit would cut its checks short.
TEST(DialogsTest, GameStandsStillWhileADialogIsOpenAndResumesWithoutAJump)
{
    struct Case {
        const char* name;
        UINT command;
    };
    // The colour chooser goes through the same onDialog hook and the same dialogsShown list as the
    // program's own dialogs, so one script serves all four commands.
    const Case cases[] = {
        {"About", IDM_ABOUT},
        {"Opponent", IDM_OPPONENT},
        {"View Angle", IDM_VIEWANGLE},
        {"Colors", IDM_COLORS},
    };
    for (const Case& c : cases) {
        AppScenario app;
        // Built before Run, because its constructor schedules the puck's start at 100. It
        // registers callbacks that refer to itself, so it has to live until Run returns.
        PauseWatch watch(app, 100);
        // The hook runs as the dialog opens and must return for time to go on, so the closing is
        // scheduled for later instead of done here. The inner lambda copies the dialog handle,
        // since the hook's parameter is gone by the time it runs.
        app.backend.onDialog = [&](HWND dialog) {
            watch.Opened();
            app.backend.After(300, [&watch, dialog] {
                // Must come before the Escape key: it records the puck's place and the closing
                // time while the game is still paused, and everything measured afterwards is
                // relative to them.
                watch.Closing();
                InputKey(dialog, VK_ESCAPE);
            });
        };
        app.ChooseAt(200, c.command);
        app.ExitAt(700);
        EXPECT_EQ(app.Run(), 0) << c.name;
        EXPECT_EQ(app.backend.dialogsShown.size(), 1u) << c.name;
        watch.Expect(c.name);
        // Escape changes nothing anywhere.
        EXPECT_FALSE(app.driver.ConfigFileExists("zirove.ini")) << c.name;
        AppScenario::ExpectNothingLeft();
    }
}

TEST(DialogsTest, AboutBoxShowsItsLinesAndClosesWithOk)
{
    AppScenario app;
    std::vector<std::string> texts;
    HWND about = nullptr;
    app.backend.onDialog = [&](HWND dialog) {
        about = dialog;
        // The texts are gathered in the order of the child windows, and the comparison below is on
        // whole lists, so a reordered, added or missing control fails the test as well as a
        // changed text.
        for (HWND child : GetChildWindows(dialog)) {
            char text[64] = "";
            GetWindowText(child, text, sizeof text);
            texts.push_back(text);
        }
        InputButtonClick(GetDlgItem(dialog, IDOK));
    };
    app.ChooseAt(100, IDM_ABOUT);
    bool closed = false;
    // Asked while the program still runs, 50 ms after the command: a check after Run could not
    // tell a dialog closed by OK from one removed at exit.
    app.At(150, [&] { closed = !IsWindow(about); });
    app.ExitAt(200);
    EXPECT_EQ(app.Run(), 0);
    const std::vector<std::string> expected = {"Brisk!", "Version 1.0",
                                               "Air hockey for the Linux desktop", "OK"};
    EXPECT_EQ(texts, expected);
    EXPECT_TRUE(closed);
    AppScenario::ExpectNothingLeft();
}

// The values typed, OK, then Cancel whenever the dialog is still open: a refusal of either value
// leaves both as they were, in force and in the file.
TEST(DialogsTest, OpponentDialogChecksBothValuesBeforeKeepingEither)
{
    // One row is what the user types and what must hold afterwards. The two After values are those
    // in force in the program, whatever the edits still show.
    struct Case {
        const char* name;
        const char* quickness;
        const char* aggressiveness;
        const char* message;  // null: accepted
        int quicknessAfter;
        int aggressivenessAfter;
    };
    const char* const QuicknessError = "Quickness must be between 1 and 100.";
    const char* const AggressivenessError = "Aggressiveness must be between 1 and 100.";
    // Both ends of the range are tried from each side: 0 and 101 are refused, 1 and 100 accepted.
    // With 0 and 200 typed, one message appears, about quickness, so quickness is checked first.
    // The rows typing 70 hold a good quickness beside a bad aggressiveness, and must still end at
    // 50 and 50.
    const Case cases[] = {
        {"quickness 0", "0", "50", QuicknessError, 50, 50},
        {"quickness 101", "101", "50", QuicknessError, 50, 50},
        {"quickness empty", "", "50", QuicknessError, 50, 50},
        {"quickness negative", "-5", "50", QuicknessError, 50, 50},
        {"quickness text", "fast", "50", QuicknessError, 50, 50},
        {"aggressiveness 0", "70", "0", AggressivenessError, 50, 50},
        {"aggressiveness 101", "70", "101", AggressivenessError, 50, 50},
        {"both refused", "0", "200", QuicknessError, 50, 50},
        {"1 and 100", "1", "100", nullptr, 1, 100},
        {"100 and 1", "100", "1", nullptr, 100, 1},
    };
    for (const Case& c : cases) {
        // A new program per row, so every row starts from 50 and 50 with no values left over from
        // an accepted row before it.
        AppScenario app;
        std::string shownQuickness;
        std::string shownAggressiveness;
        bool openAfterOk = false;
        HWND box = nullptr;
        app.backend.onDialog = [&](HWND dialog) {
            box = dialog;
            shownQuickness = ControlText(dialog, IDC_QUICKNESS);
            shownAggressiveness = ControlText(dialog, IDC_AGGRESSIVENESS);
            InputEditText(GetDlgItem(dialog, IDC_QUICKNESS), c.quickness);
            InputEditText(GetDlgItem(dialog, IDC_AGGRESSIVENESS), c.aggressiveness);
            InputButtonClick(GetDlgItem(dialog, IDOK));
            // OK is judged 10 ms later, when any message box has been dealt with. If the dialog is
            // still there it has to be cancelled, or the modal box would still be open when the
            // values are read at 150.
            app.backend.After(10, [&openAfterOk, dialog] {
                openAfterOk = IsWindow(dialog);
                if (openAfterOk) {
                    InputButtonClick(GetDlgItem(dialog, IDCANCEL));
                }
            });
        };
        app.ChooseAt(100, IDM_OPPONENT);
        int quickness = 0;
        int aggressiveness = 0;
        app.At(150, [&] {
            quickness = TestShell().computerOpponent.quickness;
            aggressiveness = TestShell().computerOpponent.aggression;
        });
        app.ExitAt(200);
        EXPECT_EQ(app.Run(), 0) << c.name;
        EXPECT_EQ(shownQuickness, "50") << c.name;
        EXPECT_EQ(shownAggressiveness, "50") << c.name;
        EXPECT_EQ(quickness, c.quicknessAfter) << c.name;
        EXPECT_EQ(aggressiveness, c.aggressivenessAfter) << c.name;
        const std::string settings = app.Settings();
        // The dialog stays open after a message, until the user cancels.
        EXPECT_EQ(openAfterOk, c.message != nullptr) << c.name;
        if (c.message == nullptr) {
            EXPECT_TRUE(app.backend.messageBoxes.empty()) << c.name;
            EXPECT_TRUE(Has(settings, "OppQuickness=" + std::string(c.quickness))) << c.name;
            EXPECT_TRUE(Has(settings, "OppAggression=" + std::string(c.aggressiveness))) << c.name;
            // Fixes the order of the two keys in the file. The position comparison means something
            // because both keys were looked for just above.
            EXPECT_LT(settings.find("OppQuickness"), settings.find("OppAggression")) << c.name;
        } else {
            // Fatal, unlike the checks around it, because the next lines index the first message
            // box and would read past an empty list.
            ASSERT_EQ(app.backend.messageBoxes.size(), 1u) << c.name;
            EXPECT_EQ(app.backend.messageBoxes[0].text, c.message) << c.name;
            EXPECT_EQ(app.backend.messageBoxes[0].type, MB_OK) << c.name;
            // The message must belong to the dialog, not to the main window. The handle is only
            // compared here, as the dialog itself is closed by now.
            EXPECT_EQ(app.backend.messageBoxes[0].owner, box) << c.name;
            // Neither key may appear, even in the rows where one of the two values was acceptable:
            // a good quickness of 70 is not saved when the aggressiveness is refused.
            EXPECT_FALSE(Has(settings, "OppAggression")) << c.name;
            EXPECT_FALSE(Has(settings, "OppQuickness")) << c.name;
        }
        AppScenario::ExpectNothingLeft();
    }
}

TEST(DialogsTest, OpponentDialogStartsFromTheSettingsAndCancelWritesNothing)
{
    AppScenario app;
    const std::string settings = "[Zirove]\nOppQuickness=20\nOppAggression=80\n";
    // Written before Run so that the program reads it at start. The values 20 and 80 differ from
    // the default 50, so seeing them in the dialog proves that they came from the file.
    app.driver.WriteConfigFile("zirove.ini", settings);
    std::string shown;
    app.backend.onDialog = [&](HWND dialog) {
        shown = ControlText(dialog, IDC_QUICKNESS) + " " + ControlText(dialog, IDC_AGGRESSIVENESS);
        InputEditText(GetDlgItem(dialog, IDC_QUICKNESS), "90");
        InputButtonClick(GetDlgItem(dialog, IDCANCEL));
    };
    app.ChooseAt(100, IDM_OPPONENT);
    app.ExitAt(200);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(shown, "20 80");
    EXPECT_EQ(TestShell().computerOpponent.quickness, 20);
    // The whole text is compared, so rewriting the file with the same values but another layout or
    // extra keys would fail too.
    EXPECT_EQ(app.Settings(), settings);
}

// The mouse speed dialog: a number and a bar over 25..400 that follow each other, typed values
// kept within the range, OK keeping and saving the speed, Cancel leaving it.
TEST(DialogsTest, MouseSpeedDialogSetsTheSpeedWithinItsRange)
{
    using Act = std::function<void(HWND dialog)>;
    // Makes an act that types a text. It keeps the pointer, not a copy of the characters, so it
    // must be given string literals or other text that outlives the cases.
    const auto type = [](const char* text) {
        return [text](HWND dialog) { InputEditText(GetDlgItem(dialog, IDC_SPEED_EDIT), text); };
    };
    // Makes an act that sends one scroll code to the bar. The thumb position matters to the row
    // with SB_THUMBTRACK; the others pass 0.
    const auto scroll = [](WPARAM code, int thumb) {
        return [code, thumb](HWND dialog) {
            InputScroll(GetDlgItem(dialog, IDC_SPEED_SCROLL), code, thumb);
        };
    };
    struct Case {
        const char* name;
        Act act;
        int shownAfter;  // the bar's position after the act
        int button;
        int speed;  // in force afterwards; the file holds it when OK was pressed
    };
    const Case cases[] = {
        {"typed 200, OK", type("200"), 200, IDOK, 200},
        {"typed 999, shown as 400", type("999"), 400, IDOK, 400},
        {"typed 10, raised on OK", type("10"), 100, IDOK, 25},
        {"not a number keeps the last", type("x"), 100, IDOK, 100},
        {"page down", scroll(SB_PAGEDOWN, 0), 125, IDOK, 125},
        {"line up", scroll(SB_LINEUP, 0), 95, IDOK, 95},
        {"thumb", scroll(SB_THUMBTRACK, 333), 333, IDOK, 333},
        {"top", scroll(SB_TOP, 0), 25, IDOK, 25},
        {"bottom", scroll(SB_BOTTOM, 0), 400, IDOK, 400},
        {"typed 300, Cancel", type("300"), 300, IDCANCEL, 100},
    };
    for (const Case& c : cases) {
        AppScenario app;
        std::string shown;
        ScrollView range{};
        int bar = 0;
        app.backend.onDialog = [&](HWND dialog) {
            shown = ControlText(dialog, IDC_SPEED_EDIT);
            HWND bar_ = GetDlgItem(dialog, IDC_SPEED_SCROLL);
            GetScrollView(bar_, &range);
            c.act(dialog);
            // Read between the act and the button, since either button closes the dialog and takes
            // the bar with it.
            bar = GetScrollPos(bar_, SB_CTL);
            InputButtonClick(GetDlgItem(dialog, c.button));
        };
        app.ChooseAt(100, IDM_MOUSESPEED);
        app.ExitAt(200);
        EXPECT_EQ(app.Run(), 0) << c.name;
        EXPECT_EQ(shown, "100") << c.name;
        EXPECT_EQ(range.minPos, 25) << c.name;
        EXPECT_EQ(range.maxPos, 400) << c.name;
        EXPECT_EQ(bar, c.shownAfter) << c.name;
        EXPECT_EQ(TestShell().mouse.speed, c.speed) << c.name;
        // Checks both directions at once: after OK the line must be there, after Cancel it must
        // not, even though the speed in force is then the default 100.
        EXPECT_EQ(Has(app.Settings(), "MouseSpeed=" + std::to_string(c.speed)), c.button == IDOK)
            << c.name;
        AppScenario::ExpectNothingLeft();
    }
}

// Opens the view-angle dialog at time 100 and hands it to the user's script.
void OpenAngleDialog(AppScenario& app, std::function<void(HWND dialog)> user)
{
    // The script replaces any earlier hook and runs for each dialog opened from then on. What it
    // captures by reference must live until Run returns.
    app.backend.onDialog = std::move(user);
    app.ChooseAt(100, IDM_VIEWANGLE);
}

TEST(DialogsTest, ScrollCodesMoveTheAngleWithinZeroToNinety)
{
    struct Case {
        const char* name;
        int from;
        WPARAM code;
        int thumb;
        int to;
    };
    // A page goes to the next multiple of ten in its direction, not ten degrees on: 25 goes up to
    // 20 but 20 to 10, and 79 goes down to 80 but 80 to 90. A line is one degree and stops at 0
    // and 90. Tracking the thumb moves the angle, while its release at 60 leaves the tracked 47
    // alone.
    const Case cases[] = {
        {"page up from 25", 25, SB_PAGEUP, 0, 20},
        {"page up from 20", 20, SB_PAGEUP, 0, 10},
        {"page up from 11", 11, SB_PAGEUP, 0, 10},
        {"page up from 10", 10, SB_PAGEUP, 0, 0},
        {"page up from 3", 3, SB_PAGEUP, 0, 0},
        {"page down from 25", 25, SB_PAGEDOWN, 0, 30},
        {"page down from 79", 79, SB_PAGEDOWN, 0, 80},
        {"page down from 80", 80, SB_PAGEDOWN, 0, 90},
        {"page down from 0", 0, SB_PAGEDOWN, 0, 10},
        {"line up from 30", 30, SB_LINEUP, 0, 29},
        {"line up from 0", 0, SB_LINEUP, 0, 0},
        {"line down from 30", 30, SB_LINEDOWN, 0, 31},
        {"line down from 90", 90, SB_LINEDOWN, 0, 90},
        {"thumb track", 30, SB_THUMBTRACK, 47, 47},
        {"top", 30, SB_TOP, 0, 0},
        {"bottom", 30, SB_BOTTOM, 0, 90},
        {"thumb released", 47, SB_THUMBPOSITION, 60, 47},
        {"end of scrolling", 47, SB_ENDSCROLL, 0, 47},
    };
    AppScenario app;
    OpenAngleDialog(app, [&](HWND dialog) {
        HWND scroll = GetDlgItem(dialog, IDC_ANGLE_SCROLL);
        ScrollView range{};
        ASSERT_TRUE(GetScrollView(scroll, &range));
        EXPECT_EQ(range.minPos, 0);
        EXPECT_EQ(range.maxPos, 90);
        for (const Case& c : cases) {
            // All rows share one dialog, so each first types its starting angle. That also brings
            // the bar to it, which makes a row independent of the one before.
            InputEditText(GetDlgItem(dialog, IDC_ANGLE_EDIT), std::to_string(c.from).c_str());
            InputScroll(scroll, c.code, c.thumb);
            // The angle is held in three places, the dialog's state, the edit and the bar, and a
            // scroll must leave all three equal.
            EXPECT_EQ(TestShell().angleDialog.angle, c.to) << c.name;
            EXPECT_EQ(ControlText(dialog, IDC_ANGLE_EDIT), std::to_string(c.to)) << c.name;
            EXPECT_EQ(GetScrollPos(scroll, SB_CTL), c.to) << c.name;
        }
        InputButtonClick(GetDlgItem(dialog, IDCANCEL));
    });
    app.ExitAt(200);
    EXPECT_EQ(app.Run(), 0);
}

TEST(DialogsTest, TypedAngleIsBroughtIntoRangeAndNonNumbersAreIgnored)
{
    // The text and the angle are listed apart because they may differ: an unfinished entry such as
    // "-" or "4x" stays in the edit as typed while the angle keeps its last good value.
    struct Step {
        const char* typed;
        const char* text;  // the edit's text afterwards
        int angle;
    };
    // In order, as one user types into one dialog.
    const Step steps[] = {
        {"1", "1", 1},    {"10", "10", 10}, {"100", "90", 90}, {"-", "-", 90},   {"", "", 90},
        {"4x", "4x", 90}, {"45", "45", 45}, {"-7", "0", 0},    {"12", "12", 12}, {"999", "90", 90},
    };
    AppScenario app;
    std::string initialText;
    OpenAngleDialog(app, [&](HWND dialog) {
        initialText = ControlText(dialog, IDC_ANGLE_EDIT);
        HWND scroll = GetDlgItem(dialog, IDC_ANGLE_SCROLL);
        // The order of the steps matters. "100" is cut to 90, and the 90 expected for "-", the
        // empty text and "4x" is that same value carried along. "45" then replaces it, and "-7" is
        // a number, so it is raised to 0 and the edit rewritten.
        for (const Step& s : steps) {
            InputEditText(GetDlgItem(dialog, IDC_ANGLE_EDIT), s.typed);
            EXPECT_EQ(ControlText(dialog, IDC_ANGLE_EDIT), s.text) << '"' << s.typed << '"';
            EXPECT_EQ(TestShell().angleDialog.angle, s.angle) << '"' << s.typed << '"';
            EXPECT_EQ(GetScrollPos(scroll, SB_CTL), s.angle) << '"' << s.typed << '"';
        }
        InputButtonClick(GetDlgItem(dialog, IDCANCEL));
    });
    app.ExitAt(200);
    EXPECT_EQ(app.Run(), 0);
    // Taken before any typing: the dialog opens with the default angle of 30.
    EXPECT_EQ(initialText, "30");
}

// What a dialog's OK writes is on disk when DialogBox returns, even while a resize of the
// window still waits to be written.
TEST(DialogsTest, OkIsOnDiskBeforeDialogBoxReturns)
{
    struct Case {
        const char* name;
        const char* dialog;
        DLGPROC proc;
        std::function<void(HWND)> user;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {"opponent",
         "OpponentBox",
         OpponentDlgProc,
         [](HWND dialog) {
             InputEditText(GetDlgItem(dialog, IDC_QUICKNESS), "70");
             InputEditText(GetDlgItem(dialog, IDC_AGGRESSIVENESS), "20");
             InputButtonClick(GetDlgItem(dialog, IDOK));
         },
         {"OppQuickness=70", "OppAggression=20"}},
        {"view angle",
         "AngleBox",
         AngleDlgProc,
         [](HWND dialog) {
             InputEditText(GetDlgItem(dialog, IDC_ANGLE_EDIT), "45");
             InputKey(dialog, VK_RETURN);
         },
         {"TableAngle=45"}},
    };
    for (const Case& c : cases) {
        AppScenario app;
        app.At(100, [&] { app.backend.ResizeClient(TestShell().mainWindow, 400, 350); });
        // This second resize, 10 ms before the dialog opens, is the one whose size must still be
        // unwritten when the dialog returns.
        app.At(110, [&] { app.backend.ResizeClient(TestShell().mainWindow, 420, 360); });
        int result = 0;
        std::string atReturn;
        app.At(120, [&] {
            app.backend.onDialog = c.user;
            // Called directly rather than through the menu, so that the file can be read at the
            // very moment DialogBox returns, before the message loop gets another turn.
            result = DialogBox(TestShell().appInstance, c.dialog, TestShell().mainWindow, c.proc);
            atReturn = app.Settings();
        });
        app.ExitAt(200);
        EXPECT_EQ(app.Run(), 0) << c.name;
        EXPECT_EQ(result, 1) << c.name;
        for (const std::string& line : c.written) {
            EXPECT_TRUE(Has(atReturn, line)) << c.name << ": " << line << " in\n" << atReturn;
        }
        EXPECT_FALSE(Has(atReturn, "WindowWidth=420")) << c.name;  // that one still waits
        // By the end of the run the waiting size has been written as well, so the dialog's own
        // write delays it but does not lose it.
        EXPECT_TRUE(Has(app.Settings(), "WindowWidth=420")) << c.name;
    }
}

TEST(DialogsTest, OkWritesTheAngleAndRebuildsTheTableEvenWithoutAChange)
{
    struct Case {
        const char* name;
        const char* typed;  // null: OK at once
        int angle;
    };
    const Case cases[] = {{"unchanged", nullptr, 30}, {"45 degrees", "45", 45}};
    for (const Case& c : cases) {
        AppScenario app;
        GameTable* before = nullptr;
        OpenAngleDialog(app, [&](HWND dialog) {
            // Kept as an address to compare with the later table and never read through, since OK
            // replaces the table it points to.
            before = MainTable();
            if (c.typed != nullptr) {
                InputEditText(GetDlgItem(dialog, IDC_ANGLE_EDIT), c.typed);
            }
            InputKey(dialog, VK_RETURN);
        });
        GameTable* after = nullptr;
        int builtAngle = -1;
        std::string settings;
        // The file is read here, while the program runs, so that anything written at exit cannot
        // blur what OK itself wrote.
        app.At(150, [&] {
            after = MainTable();
            builtAngle = after->viewAngle;
            settings = app.Settings();
        });
        app.ExitAt(200);
        EXPECT_EQ(app.Run(), 0) << c.name;
        EXPECT_NE(after, before) << c.name;
        EXPECT_EQ(builtAngle, c.angle) << c.name;
        EXPECT_EQ(TestShell().tableAngle, c.angle) << c.name;
        EXPECT_TRUE(Has(settings, "TableAngle=" + std::to_string(c.angle))) << c.name;
        // The forced rebuild writes no window size.
        EXPECT_FALSE(Has(settings, "Maximize")) << c.name;
        EXPECT_FALSE(Has(settings, "WindowWidth")) << c.name;
        AppScenario::ExpectNothingLeft();
    }
}

TEST(DialogsTest, CancelKeepsTheAngleForLaterRebuilds)
{
    AppScenario app;
    GameTable* before = nullptr;
    OpenAngleDialog(app, [&](HWND dialog) {
        before = MainTable();
        InputScroll(GetDlgItem(dialog, IDC_ANGLE_SCROLL), SB_THUMBTRACK, 70);
        InputButtonClick(GetDlgItem(dialog, IDCANCEL));
    });
    GameTable* afterCancel = nullptr;
    int resizedAngle = -1;
    app.At(150, [&] { afterCancel = MainTable(); });
    app.At(160, [&] {
        // Resizing forces a rebuild after the Cancel. The new table must take 30: a dialog that
        // had let its 70 reach the shell's angle would show it here, though the table just after
        // the Cancel looked right.
        app.backend.ResizeClient(TestShell().mainWindow, 360, 330);
        resizedAngle = MainTable()->viewAngle;
    });
    app.ExitAt(200);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(afterCancel, before);
    EXPECT_EQ(resizedAngle, 30);
    EXPECT_EQ(TestShell().tableAngle, 30);
    EXPECT_FALSE(Has(app.Settings(), "TableAngle"));
}

// A pixel of the preview control where a table point shows in the preview's table.
COLORREF PreviewPixel(HeadlessDriver& driver, HWND dialog, std::int32_t x, std::int32_t y)
{
    // Projects with the preview's own table, so the spot follows the angle and size the preview
    // was built with. The preview table must exist; callers check that first.
    const POINT p = ProjectPoint(TestShell().angleDialog.previewTable, x, y, 0);
    return driver.Pixel(GetDlgItem(dialog, IDC_ANGLE_PREVIEW), p.x, p.y);
}

TEST(DialogsTest, PreviewStartsAtTheMainAngleAndIsRebuiltOnlyForANewAngle)
{
    AppScenario app;
    // A mark the builder never sets, to tell a kept preview table from a rebuilt one.
    constexpr std::uint16_t Mark = 4321;
    // The defaults are values no good preview gives, so a look that never ran, or found no table,
    // fails the checks instead of passing by chance.
    struct Seen {
        int builtAngle = -1;
        int tableAngle = -1;
        std::uint16_t mark = 0;
        COLORREF surface = 0;
    };
    Seen first;
    Seen sameAngle;
    Seen newAngle;
    Seen reopened;
    int reopenedDialogAngle = -1;
    std::string reopenedText;
    int previewSize[2] = {0, 0};
    // Each look is taken at the start of a later step, before that step's input, so it shows the
    // result of the step before.
    auto look = [&](HWND dialog, Seen* seen) {
        seen->builtAngle = TestShell().angleDialog.previewBuiltAngle;
        if (TestShell().angleDialog.previewTable != nullptr) {
            seen->tableAngle = TestShell().angleDialog.previewTable->viewAngle;
            seen->mark = TestShell().angleDialog.previewTable->match.serveDelay;
            seen->surface = PreviewPixel(app.driver, dialog, 1000000, 2500000);
        }
    };
    app.backend.onDialog = [&](HWND dialog) {
        HWND edit = GetDlgItem(dialog, IDC_ANGLE_EDIT);
        HWND scroll = GetDlgItem(dialog, IDC_ANGLE_SCROLL);
        // The dialog being opened is already counted when the hook runs, so 2 means the second
        // opening. That one is looked at and closed, without repeating the script below.
        if (app.backend.dialogsShown.size() == 2) {
            reopenedDialogAngle = TestShell().angleDialog.angle;
            reopenedText = ControlText(dialog, IDC_ANGLE_EDIT);
            app.backend.After(10, [&, dialog] {
                look(dialog, &reopened);
                InputKey(dialog, VK_ESCAPE);
            });
            return;
        }
        previewSize[0] = TestShell().angleDialog.previewWidth;
        previewSize[1] = TestShell().angleDialog.previewHeight;
        // The steps run 10 ms apart so that the preview can be painted between them. They copy the
        // window handles, which are locals of this hook, and refer to the test's own variables.
        app.backend.After(10, [&, dialog, edit] {
            look(dialog, &first);
            // Set after the first look and before 30 is typed again. If the same angle rebuilt the
            // preview, the mark would be gone at the next look.
            TestShell().angleDialog.previewTable->match.serveDelay = Mark;
            InputEditText(edit, "30");
        });
        app.backend.After(20, [&, dialog, scroll] {
            look(dialog, &sameAngle);
            InputScroll(scroll, SB_THUMBTRACK, 60);
        });
        app.backend.After(30, [&, dialog] {
            look(dialog, &newAngle);
            InputKey(dialog, VK_ESCAPE);
        });
    };
    app.ChooseAt(100, IDM_VIEWANGLE);
    app.ChooseAt(300, IDM_VIEWANGLE);
    bool previewFreed = false;
    // Asked at 400, after the second dialog has closed and while the program still runs, so it
    // shows that closing the dialog frees the preview, not the exit.
    app.At(400, [&] { previewFreed = TestShell().angleDialog.previewTable == nullptr; });
    app.ExitAt(500);
    EXPECT_EQ(app.Run(), 0);

    // 54 x 59 dialog units of the system font.
    EXPECT_EQ(previewSize[0], 108);
    // A horizontal dialog unit is a quarter of the font's average width and a vertical one an
    // eighth of its height. With an 8 by 16 font that gives 54 * 8 / 4 = 108 and 59 * 16 / 8 =
    // 118.
    EXPECT_EQ(previewSize[1], 118);
    EXPECT_EQ(first.builtAngle, 30);
    EXPECT_EQ(first.tableAngle, 30);
    EXPECT_EQ(first.surface, TestShell().colorScheme.tableSurfaceColor);
    EXPECT_EQ(sameAngle.mark, Mark);
    EXPECT_EQ(newAngle.builtAngle, 60);
    EXPECT_EQ(newAngle.tableAngle, 60);
    EXPECT_NE(newAngle.mark, Mark);
    EXPECT_EQ(newAngle.surface, TestShell().colorScheme.tableSurfaceColor);
    // Cancelled at 60, the next dialog starts again from the main table's 30.
    EXPECT_EQ(reopenedDialogAngle, 30);
    EXPECT_EQ(reopenedText, "30");
    EXPECT_EQ(reopened.tableAngle, 30);
    EXPECT_TRUE(previewFreed);
    AppScenario::ExpectNothingLeft();
}

TEST(DialogsTest, PreviewWithoutMemoryStaysBlackAndIsTriedAgain)
{
    AppScenario app;
    // A pointer that is neither null nor usable, so that finding null later proves the callback
    // ran. The pixel and angles below likewise start at values the checks would refuse.
    GameTable* failed = reinterpret_cast<GameTable*>(1);
    int failedBuiltAngle = 0;
    COLORREF failedPixel = 1;
    int retriedAngle = -1;
    OpenAngleDialog(app, [&](HWND dialog) {
        // Bitmap creation fails from here on. The hook runs before the preview is first painted,
        // so its very first build is the one that fails.
        SetBitmapFailureAfter(0);
        app.backend.After(10, [&, dialog] {
            // Creation has to work again before the text is typed below, or the repaint it causes
            // would fail as well.
            SetBitmapFailureAfter(-1);
            failed = TestShell().angleDialog.previewTable;
            failedBuiltAngle = TestShell().angleDialog.previewBuiltAngle;
            // The middle of the 108 by 118 preview, which a finished build would have covered with
            // the table's picture.
            failedPixel = app.driver.Pixel(GetDlgItem(dialog, IDC_ANGLE_PREVIEW), 54, 59);
            // Any repaint tries again, even at the same angle.
            InputEditText(GetDlgItem(dialog, IDC_ANGLE_EDIT), "30");
        });
        app.backend.After(20, [&, dialog] {
            retriedAngle = TestShell().angleDialog.previewTable != nullptr
                               ? TestShell().angleDialog.previewTable->viewAngle
                               : -1;
            InputKey(dialog, VK_ESCAPE);
        });
    });
    app.ExitAt(200);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(failed, nullptr);
    // A failed build must not record 30 as built. Otherwise typing 30 again would count as no
    // change and the preview would stay black.
    EXPECT_EQ(failedBuiltAngle, NoPreviewAngle);
    EXPECT_EQ(failedPixel, RGB(0, 0, 0));
    EXPECT_EQ(retriedAngle, 30);
    AppScenario::ExpectNothingLeft();
}

}  // namespace
