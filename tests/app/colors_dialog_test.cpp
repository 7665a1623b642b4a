// The Colors dialog in the whole program: the default and the monochrome scheme after Yes, nothing
// after No, what reaches the settings file and the screen, and closing with Escape.
#include "tests/app/dialog_scenario.h"

#include <string>

namespace {

// Runs the whole program with its Colors dialog opened from the menu command, and compares the
// scheme in memory, the drawn pixels and the settings file with what the answer to the question
// should leave. A run is set up before it starts: the dialog hook records the old state and
// presses a button, timed actions sample the result, and most expectations follow once Run has
// returned. The variables those lambdas fill are captured by reference, so they are declared
// outside them and live until the checks.
constexpr const char* Question =
    "Changes you have made to the table colors will be lost.  Continue?";

// A user's own colours and one custom colour of the chooser, before the dialog opens.
const std::string OwnColors =
    "[Zirove]\n"
    "TableSurfaceColor=255 0 0\n"
    "PuckColor=1 2 3\n"
    "BackgroundColor=9 9 9\n"
    "CustomColor3=10 20 30\n";

// Key and value together, as the settings file holds them after a Yes to monochrome. They are
// searched for one by one, so their order in the file does not matter.
const char* const MonochromeKeys[] = {
    "TopWallColor=51 51 51",      "InsideLRWallColor=34 34 34", "InsideRearWallColor=187 187 187",
    "TableSurfaceColor=68 68 68", "TableEdgeColor=136 136 136", "TableLineColor=238 238 238",
    "FaceColor=119 119 119",      "PuckColor=204 204 204",      "PaddleColor=187 187 187",
    "ScoreColor=255 255 255",     "BackgroundColor=0 0 0",
};

TEST(ColorsDialogTest, SchemeButtonsAskFirstAndApplyOnlyOnYes)
{
    struct Case {
        const char* name;
        int button;
        int answer;
        const char* caption;
        const ColorScheme* scheme;  // null: the user's own colours stay
    };
    const Case cases[] = {
        {"default, yes", IDC_DEFAULT_COLORS, IDYES, "Use Default Colors", &DefaultColorScheme},
        {"default, no", IDC_DEFAULT_COLORS, IDNO, "Use Default Colors", nullptr},
        {"monochrome, yes", IDC_MONO_COLORS, IDYES, "Use Monochrome Colors",
         &MonochromeColorScheme},
        {"monochrome, no", IDC_MONO_COLORS, IDNO, "Use Monochrome Colors", nullptr},
    };
    for (const Case& c : cases) {
        AppScenario app;
        app.driver.WriteConfigFile("zirove.ini", OwnColors);
        app.backend.messageBoxAnswers = {c.answer};
        std::vector<COLORREF> own;
        HWND box = nullptr;
        bool clipBefore = false;
        bool openAfterAnswer = false;
        app.backend.onDialog = [&](HWND dialog) {
            box = dialog;
            own = SchemeColors(TestShell().colorScheme);
            clipBefore = FrameClipSelected(MainTable());
            InputButtonClick(GetDlgItem(dialog, c.button));
            // The dialog stays open; the user closes it later with Escape.
            app.backend.After(20, [&, dialog] {
                // This runs 20 ms after the hook was entered, so dialog is captured by value; a
                // reference to the hook's parameter would not outlive the hook.
                openAfterAnswer = IsWindow(dialog);
                InputKey(dialog, VK_ESCAPE);
            });
        };
        app.ChooseAt(100, IDM_COLORS);
        std::vector<COLORREF> after;
        COLORREF surfaceOnScreen = 0;
        COLORREF surfaceInBackground = 0;
        bool clipAfter = false;
        app.At(200, [&] {
            after = SchemeColors(TestShell().colorScheme);
            surfaceOnScreen = PixelAt(app.driver, -1800000, -3000000, 0);
            GameTable* t = MainTable();
            const POINT p = ProjectPoint(t, -1800000, -3000000, 0);
            // The same point is read from the background surface as well as from the window: a new
            // scheme has to reach the stored background too, or later redraws from it would bring
            // back the old colour.
            surfaceInBackground = GetPixel(t->backgroundSurface->dc, p.x, p.y);
            clipAfter = FrameClipSelected(t);
        });
        app.ExitAt(300);
        EXPECT_EQ(app.Run(), 0) << c.name;

        ASSERT_EQ(app.backend.messageBoxes.size(), 1u) << c.name;
        const HeadlessBackend::MessageBoxCall& asked = app.backend.messageBoxes[0];
        EXPECT_EQ(asked.text, Question) << c.name;
        EXPECT_EQ(asked.caption, c.caption) << c.name;
        EXPECT_EQ(asked.type, MB_YESNO) << c.name;
        EXPECT_EQ(asked.owner, box) << c.name;
        EXPECT_TRUE(openAfterAnswer) << c.name;
        EXPECT_TRUE(clipBefore) << c.name;
        EXPECT_TRUE(clipAfter) << c.name;

        const std::string settings = app.Settings();
        EXPECT_NE(settings.find("CustomColor3=10 20 30"), std::string::npos) << c.name;
        if (c.scheme == nullptr) {
            // After No the file must match byte for byte, so even rewriting the same colours in
            // another order fails. The red surface below also shows that the user's colours were
            // loaded at all.
            EXPECT_EQ(settings, OwnColors) << c.name;
            EXPECT_EQ(after, own) << c.name;
            EXPECT_EQ(surfaceOnScreen, RGB(255, 0, 0)) << c.name;
        } else {
            // Escape after Yes keeps the new scheme.
            EXPECT_EQ(after, SchemeColors(*c.scheme)) << c.name;
            EXPECT_EQ(surfaceOnScreen, c.scheme->tableSurfaceColor) << c.name;
            EXPECT_EQ(surfaceInBackground, c.scheme->tableSurfaceColor) << c.name;
        }
        if (c.scheme == &DefaultColorScheme) {
            // Going back to the defaults removes the colour keys instead of writing default
            // values; the chooser's custom colour is no part of a scheme and stays.
            EXPECT_EQ(settings, "[Zirove]\nCustomColor3=10 20 30\n") << c.name;
        }
        if (c.scheme == &MonochromeColorScheme) {
            for (const char* key : MonochromeKeys) {
                EXPECT_NE(settings.find(key), std::string::npos) << c.name << ": " << key;
            }
        }
        AppScenario::ExpectNothingLeft();
    }
}

TEST(ColorsDialogTest, OkClosesAndOtherCommandsAreLeftToTheDialog)
{
    AppScenario app;
    // Both start as TRUE, so a hook that never ran would fail the FALSE expectations below.
    BOOL unknownHandled = TRUE;
    BOOL initHandled = TRUE;
    bool closedByOk = false;
    HWND box = nullptr;
    app.backend.onDialog = [&](HWND dialog) {
        box = dialog;
        unknownHandled = ColorsDlgProc(dialog, WM_COMMAND, 999, 0);
        // The procedure is called directly to see its return value. FALSE tells the dialog manager
        // that a command was not handled, and for WM_INITDIALOG that it should not set the default
        // focus itself.
        initHandled = ColorsDlgProc(dialog, WM_INITDIALOG, 0, 0);
        InputButtonClick(GetDlgItem(dialog, IDOK));
    };
    app.ChooseAt(100, IDM_COLORS);
    app.At(150, [&] { closedByOk = !IsWindow(box); });
    app.ExitAt(200);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(unknownHandled, FALSE);
    EXPECT_EQ(initHandled, FALSE);
    EXPECT_TRUE(closedByOk);
    EXPECT_TRUE(app.backend.messageBoxes.empty());
    EXPECT_FALSE(app.driver.ConfigFileExists("zirove.ini"));
}

}  // namespace
