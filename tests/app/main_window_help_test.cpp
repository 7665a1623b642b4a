// The main window's help command: opening the help file at its index, the message when the help
// program cannot run, and closing the help file at exit only after a successful last attempt.
#include "tests/app/app_scenario.h"

#include <string>
#include <vector>

namespace {

TEST(MainWindowHelpTest, HelpIsOpenedAtItsIndexAndClosedAtExitAfterASuccessfulLastAttempt)
{
    struct Case {
        const char* name;
        std::vector<bool> attempts;  // whether the help program runs, per Help command
        bool closedAtExit;
    };
    const Case cases[] = {
        {"never asked", {}, false},
        {"opened", {true}, true},
        {"failed", {false}, false},
        {"opened, then failed", {true, false}, false},
        {"failed, then opened", {false, true}, true},
    };
    for (const Case& c : cases) {
        AppScenario app;
        DWORD at = 100;
        for (bool available : c.attempts) {
            app.At(at, [&app, available] {
                app.backend.helpAvailable = available;
                app.driver.ChooseMenuItem(TestShell().mainWindow, IDM_HELP);
            });
            at += 50;
        }
        app.ExitAt(at);
        EXPECT_EQ(app.Run(), 0) << c.name;

        std::vector<HeadlessBackend::HelpCall> expected;
        int failures = 0;
        for (bool available : c.attempts) {
            expected.push_back({"ZIROVE.HLP", HELP_INDEX});
            failures += available ? 0 : 1;
        }
        if (c.closedAtExit) {
            expected.push_back({"ZIROVE.HLP", HELP_QUIT});
        }
        ASSERT_EQ(app.backend.helpCalls.size(), expected.size()) << c.name;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(app.backend.helpCalls[i].file, expected[i].file) << c.name << " call " << i;
            EXPECT_EQ(app.backend.helpCalls[i].command, expected[i].command)
                << c.name << " call " << i;
        }
        ASSERT_EQ(app.backend.messageBoxes.size(), static_cast<std::size_t>(failures)) << c.name;
        for (const HeadlessBackend::MessageBoxCall& box : app.backend.messageBoxes) {
            EXPECT_EQ(box.text, "Unable to execute Help program.") << c.name;
            EXPECT_EQ(box.caption, "Brisk!") << c.name;
            EXPECT_EQ(box.type, MB_ICONEXCLAMATION) << c.name;
        }
        AppScenario::ExpectNothingLeft();
    }
}

}  // namespace
