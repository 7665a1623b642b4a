// A long seeded game of the whole program under the headless backend: a scripted player moves
// and clicks the mouse, opens and closes menus and every dialog, resizes the window from 1 x 1
// to 4096 x 4096 and to zero-sized client areas, minimises and maximises it (also while a
// dialog, a message box or the colour chooser is open over it, as a window manager that
// ignores the owner's disabled state would), changes the view angle and the colours, starts
// new games and answers the end of a match either way, now and then with bitmaps running out.
// Throughout, the platform's GDI objects, DCs and windows stay bounded and the settings file
// parses and agrees with the program; after every run of WinMain nothing is left behind. Under
// the sanitizers the same run finds leaks and memory errors.
//
// BRISK_SOAK_TICKS sets the accepted game ticks to play (default 20,000; the long form is
// 1,000,000 or more), BRISK_SOAK_SEED the player's seed (default 1).
#include "opponent/opponent.h"
#include "settings/settings.h"
#include "tests/app/app_scenario.h"
#include "tests/support/temporary_directory.h"

#include <malloc.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The process's resident memory now, without the free memory the allocator keeps, and at its
// peak, in kB (0 where /proc is not there).
std::pair<long, long> ResidentKb()
{
    malloc_trim(0);
    std::ifstream status("/proc/self/status");
    long now = 0;
    long peak = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            now = std::strtol(line.c_str() + 6, nullptr, 10);
        } else if (line.rfind("VmHWM:", 0) == 0) {
            peak = std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return {now, peak};
}

long EnvNumber(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && text[0] != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

// Most GDI objects, DCs and windows the program may hold at once: two tables while one replaces
// the other, the preview's table, and a dialog with its controls.
constexpr int MostGdiObjects = 24;
constexpr int MostDeviceContexts = 12;
constexpr int MostWindows = 16;
// The three sounds, the icon, the menu and a dialog's template, with room to spare.
constexpr int MostLoadedResources = 8;
// The most the resident memory may grow from the end of the first run of WinMain to the end of
// the soak: every run starts afresh, so what the program holds does not pile up.
constexpr long MostMemoryGrowthKb = 8 * 1024;

// How the program stands after each scripted action, summed over the whole soak.
struct Figures {
    long ticks = 0;
    long sessions = 0;
    long actions = 0;
    long settingsChecks = 0;
    std::map<std::string, long> done;  // actions by kind
    int mostGdiObjects = 0;
    int mostDeviceContexts = 0;
    int mostWindows = 0;
    long gameOverBoxes = 0;
    long memoryBoxes = 0;
};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool AllDigits(const std::string& s)
{
    return !s.empty() && s.size() <= 9 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "%u %u %u" with each part 0..255, as the program writes colours.
bool ColorText(const std::string& s, COLORREF* color)
{
    unsigned parts[3];
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        std::size_t end = s.find(' ', at);
        const std::string part =
            s.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!AllDigits(part) || (part.size() > 1 && part[0] == '0') || std::stoul(part) > 255) {
            return false;
        }
        parts[i] = static_cast<unsigned>(std::stoul(part));
        if ((i < 2) != (end != std::string::npos)) {
            return false;
        }
        at = end + 1;
    }
    *color = RGB(parts[0], parts[1], parts[2]);
    return true;
}

// The settings file as the program writes it: one section "Zirove", each known key once, in the
// form and range its writer gives it. While the program runs, the keys it keeps in memory agree
// with it. Returns the first fault found, empty when there is none.
std::string SettingsFault(const std::string& text, bool running)
{
    static const std::map<std::string, std::pair<int, int>> integers = {
        {"OppAggression", {1, 100}}, {"OppQuickness", {1, 100}},  {"Maximize", {0, 1}},
        {"WindowWidth", {1, 4096}},  {"WindowHeight", {1, 4096}}, {"Sound", {0, 1}},
        {"TableAngle", {0, 90}},     {"PointsToWin", {1, 11}},
    };
    std::set<std::string> colorKeys;
    for (int i = 0; i < 16; ++i) {
        colorKeys.insert("CustomColor" + std::to_string(i));
    }
    for (int element = 0; element < ColorElementCount; ++element) {
        colorKeys.insert(ColorKeyName(element));
    }
    std::map<std::string, std::string> values;
    bool section = false;
    for (const std::string& line : Lines(text)) {
        if (line.empty()) {
            continue;
        }
        if (line == "[Zirove]" && !section && values.empty()) {
            section = true;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!section || equals == std::string::npos) {
            return "stray line: " + line;
        }
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (!values.emplace(key, value).second) {
            return "key twice: " + key;
        }
        COLORREF color;
        if (auto range = integers.find(key); range != integers.end()) {
            if (!AllDigits(value) || std::stoi(value) < range->second.first ||
                std::stoi(value) > range->second.second) {
                return "integer out of form or range: " + line;
            }
        } else if (colorKeys.count(key) == 0) {
            return "unknown key: " + line;
        } else if (!ColorText(value, &color)) {
            return "colour out of form: " + line;
        }
    }
    if (!running) {
        return "";
    }
    if (values.count("TableAngle") && std::stoi(values["TableAngle"]) != TestShell().tableAngle) {
        return "TableAngle " + values["TableAngle"] + " but the program uses " +
               std::to_string(TestShell().tableAngle);
    }
    if (values.count("Sound") && std::stoi(values["Sound"]) != TestShell().sound.on) {
        return "Sound " + values["Sound"] + " but the program has " +
               std::to_string(TestShell().sound.on);
    }
    for (const char* key : {"OppQuickness", "OppAggression"}) {
        const int held = std::string(key) == "OppQuickness"
                             ? TestShell().computerOpponent.quickness
                             : TestShell().computerOpponent.aggression;
        if (values.count(key) && std::stoi(values[key]) != held) {
            return std::string(key) + " " + values[key] + " but the opponent has " +
                   std::to_string(held);
        }
    }
    // A colour key holds the scheme's colour; without it the scheme has the default.
    for (int element = 0; element < ColorElementCount; ++element) {
        COLORREF stored = GetSchemeColor(&DefaultColorScheme, element);
        if (values.count(ColorKeyName(element))) {
            ColorText(values[ColorKeyName(element)], &stored);
        }
        if (stored != GetSchemeColor(&TestShell().colorScheme, element)) {
            return std::string("scheme colour differs from the file: ") + ColorKeyName(element);
        }
    }
    return "";
}

enum class DialogKind { None, About, Opponent, Angle, Colors };

// The scripted player of one run of WinMain. Every action happens at a time of the virtual
// clock and schedules the next one; actions of an earlier run never act on a later one.
class Player {
public:
    Player(AppScenario& app, std::mt19937& rng, Figures& figures, long tickBudget)
        : app_(app), rng_(rng), f_(figures), tickBudget_(tickBudget)
    {
        HeadlessBackend& backend = app_.backend;
        backend.onDialog = [this](HWND dialog) { DialogOpened(dialog); };
        backend.onMessageBox = [this](const HeadlessBackend::MessageBoxCall& box) {
            if (box.caption == "Game Over") {
                ++f_.gameOverBoxes;
            }
            if (box.text.find("Not enough memory") != std::string::npos) {
                ++f_.memoryBoxes;
            }
            if (Percent() < 30) {
                ChangeWindowInsideLoop("a message box");
            }
            QueueAnswer();
        };
        backend.onColorChooser = [this](const HeadlessBackend::ColorChooserCall&) {
            if (Percent() < 40) {
                ChangeWindowInsideLoop("the colour chooser");
            }
        };
        QueueAnswer();
        ScheduleAct(20);
        // Counts the accepted ticks (each moves the table's tick time) and checks the player's
        // paddle at each; ends the run once the player has stopped and no box is open.
        app_.Every(10, 1, [this] {
            const GameTable* table = MainTable();
            if (table != nullptr && table->match.lastTickTime != lastTickTime_) {
                lastTickTime_ = table->match.lastTickTime;
                ++f_.ticks;
                CheckPaddle(table->match.playerPaddle);
            }
            if (stopped_ && !busy_ && app_.backend.now >= nextExit_) {
                app_.driver.ChooseMenuItem(TestShell().mainWindow, IDM_EXIT);
                nextExit_ = app_.backend.now + 1000;
            }
            return true;
        });
    }

private:
    int Percent() { return std::uniform_int_distribution<int>(0, 99)(rng_); }
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

    // Every box gets the next answer in the queue: a match ends in another one mostly, and now
    // and then the player says No and the program ends.
    void QueueAnswer() { app_.backend.messageBoxAnswers.assign(1, Percent() < 85 ? IDYES : IDNO); }

    void ScheduleAct(DWORD delay)
    {
        app_.backend.After(delay, [this] {
            if (TestShell().mainWindow != nullptr && !stopped_) {
                Act();
            }
        });
    }

    void Note(const std::string& kind) { ++f_.done[kind]; }

    void CheckPlatform()
    {
        const PlatformCounts counts = GetPlatformCounts();
        f_.mostGdiObjects = std::max(f_.mostGdiObjects, counts.gdiObjects);
        f_.mostDeviceContexts = std::max(f_.mostDeviceContexts, counts.deviceContexts);
        f_.mostWindows = std::max(f_.mostWindows, counts.windows);
        ASSERT_LE(counts.gdiObjects, MostGdiObjects) << "at " << app_.backend.now;
        ASSERT_LE(counts.deviceContexts, MostDeviceContexts) << "at " << app_.backend.now;
        ASSERT_LE(counts.windows, MostWindows) << "at " << app_.backend.now;
        ASSERT_LE(LoadedResourceCount(), MostLoadedResources) << "at " << app_.backend.now;
        // The records grow with every sound and box; the soak reads none of them.
        app_.backend.sounds.clear();
        app_.backend.messageBoxes.clear();
        app_.backend.colorChoosers.clear();
        app_.backend.dialogsShown.clear();
        app_.backend.helpCalls.clear();
    }

    void CheckSettings()
    {
        ++f_.settingsChecks;
        const std::string fault = SettingsFault(app_.Settings(), true);
        ASSERT_EQ(fault, "") << "at " << app_.backend.now << " in\n" << app_.Settings();
    }

    void Act()
    {
        ++f_.actions;
        CheckPlatform();
        CheckSettings();
        if (::testing::Test::HasFatalFailure()) {
            Stop();
            return;
        }
        if (busy_) {
            ScheduleAct(Between(1, 50));
            return;
        }
        if (f_.ticks >= tickBudget_) {
            Stop();
            return;
        }
        app_.backend.colorChoices.clear();
        SetBitmapFailureAfter(-1);

        const int roll = Percent();
        // The captured cursor cannot reach the menus or the window's frame: give it back first.
        if (TestShell().mouse.control && roll >= 52) {
            Note("click");
            Click();
        } else if (roll < 40) {
            MoveMouse();
        } else if (roll < 47) {
            Note("click");
            Click();
        } else if (roll < 52) {
            Note("right-click recolour");
            RightClick();
        } else if (roll < 57) {
            Note("menu opened and closed");
            busy_ = true;
            app_.driver.OpenMenu(TestShell().mainWindow);
            app_.backend.After(Between(1, 400), [this, window = TestShell().mainWindow] {
                app_.driver.CloseMenu(window);
                busy_ = false;
            });
        } else if (roll < 65) {
            Resize();
        } else if (roll < 66) {
            Note("new game");
            app_.driver.ChooseMenuItem(TestShell().mainWindow, IDM_NEW);
        } else if (roll < 68) {
            Note("sound switched");
            app_.driver.ChooseMenuItem(TestShell().mainWindow, IDM_SOUND);
        } else if (roll < 75) {
            OpenDialog(DialogKind::Angle, IDM_VIEWANGLE);
        } else if (roll < 77) {
            OpenDialog(DialogKind::Colors, IDM_COLORS);
        } else if (roll < 79) {
            OpenDialog(DialogKind::Opponent, IDM_OPPONENT);
        } else if (roll < 80) {
            OpenDialog(DialogKind::About, IDM_ABOUT);
        } else if (roll < 81) {
            Note("help");
            app_.driver.ChooseMenuItem(TestShell().mainWindow, IDM_HELP);
        } else if (roll == 81 && Percent() < 20) {
            Note("exit");
            Stop();
            return;
        } else {
            // Mostly the player just plays.
            MoveMouse();
        }
        ScheduleAct(Between(1, 120));
    }

    void Stop() { stopped_ = true; }

    // A point of the client area, or somewhat outside it.
    POINT RandomPoint()
    {
        RECT client;
        GetClientRect(TestShell().mainWindow, &client);
        return POINT{Between(-20, std::max<int>(client.right, 1) + 20),
                     Between(-20, std::max<int>(client.bottom, 1) + 20)};
    }

    // Under mouse control the cursor cannot leave its confinement.
    POINT Confined(POINT p)
    {
        if (!TestShell().mouse.control || !app_.backend.cursorClip) {
            return p;
        }
        const RECT clip = *app_.backend.cursorClip;
        POINT topLeft{clip.left, clip.top};
        POINT bottomRight{clip.right - 1, clip.bottom - 1};
        ScreenToClient(TestShell().mainWindow, &topLeft);
        ScreenToClient(TestShell().mainWindow, &bottomRight);
        return POINT{std::clamp(p.x, topLeft.x, std::max(topLeft.x, bottomRight.x)),
                     std::clamp(p.y, topLeft.y, std::max(topLeft.y, bottomRight.y))};
    }

    void MoveMouse()
    {
        Note("mouse moves");
        // A sweep of a few moves, as a hand makes them; the confinement in force when each move
        // arrives holds it.
        const POINT from = RandomPoint();
        const POINT to = RandomPoint();
        const int steps = Between(1, 6);
        DWORD at = 0;
        for (int i = 1; i <= steps; ++i) {
            const POINT p{from.x + (to.x - from.x) * i / steps,
                          from.y + (to.y - from.y) * i / steps};
            at += static_cast<DWORD>(Between(1, 12));
            app_.backend.After(at, [this, p] {
                if (TestShell().mainWindow != nullptr && !busy_) {
                    const POINT q = Confined(p);
                    app_.driver.MoveMouse(TestShell().mainWindow, q.x, q.y);
                }
            });
        }
    }

    // The cursor's confinement keeps the player's paddle on its half, to a mouse step.
    void CheckPaddle(const Body& paddle)
    {
        EXPECT_LE(std::abs(paddle.x), 2180000 + MouseScale) << "at " << app_.backend.now;
        EXPECT_GE(paddle.y, -4680000 - MouseScale) << "at " << app_.backend.now;
        EXPECT_LE(paddle.y, -545000 + MouseScale) << "at " << app_.backend.now;
    }

    void Click()
    {
        const POINT p = Confined(RandomPoint());
        app_.driver.Click(TestShell().mainWindow, p.x, p.y);
    }

    // The chooser answers with a new colour, the same one, or a cancel, and sometimes the user
    // edits the custom colours on the way.
    void RightClick()
    {
        HeadlessBackend::ColorChoice choice;
        const int kind = Percent();
        if (kind < 60) {
            choice.color = RGB(Between(0, 255), Between(0, 255), Between(0, 255));
        } else if (kind < 70) {
            choice.color =
                GetSchemeColor(&TestShell().colorScheme, Between(0, ColorElementCount - 1));
        }
        if (Percent() < 30) {
            const int slot = Between(0, 15);
            const COLORREF custom = RGB(Between(0, 255), Between(0, 255), Between(0, 255));
            choice.edit = [slot, custom](COLORREF* colors) { colors[slot] = custom; };
        }
        app_.backend.colorChoices.push_back(std::move(choice));
        const POINT p = RandomPoint();
        app_.driver.RightClick(TestShell().mainWindow, p.x, p.y);
    }

    // Sizes from 1 x 1 to 4096 x 4096, zero widths and heights, minimised and maximised
    // windows; now and then the bitmaps run out during the rebuild.
    void Resize()
    {
        HWND window = TestShell().mainWindow;
        const int kind = Percent();
        if (Percent() < 8) {
            Note("resize with bitmaps running out");
            SetBitmapFailureAfter(Between(0, 2));
        }
        if (kind < 45) {
            Note("resize");
            app_.backend.ResizeClient(window, Between(1, 900), Between(1, 700));
        } else if (kind < 55) {
            Note("resize up to 4096");
            app_.backend.ResizeClient(window, Between(1, 4096), Between(1, 4096));
        } else if (kind < 60) {
            Note("resize to 1 x 1");
            app_.backend.ResizeClient(window, 1, 1);
        } else if (kind < 63) {
            Note("resize to 4096 x 4096");
            app_.backend.ResizeClient(window, 4096, 4096);
        } else if (kind < 73) {
            Note("resize to a zero width or height");
            const bool wide = Percent() < 50;
            app_.backend.ResizeClient(window, wide ? Between(0, 900) : 0,
                                      wide ? 0 : Between(0, 700));
        } else if (kind < 85) {
            Note("minimise and restore");
            busy_ = true;
            app_.backend.Minimize(window);
            app_.backend.After(Between(1, 300), [this, window] {
                app_.backend.Restore(window);
                busy_ = false;
            });
        } else {
            Note("maximise and restore");
            app_.backend.Maximize(window);
            busy_ = true;
            app_.backend.After(Between(1, 300), [this, window] {
                app_.backend.Restore(window);
                busy_ = false;
            });
        }
    }

    // What a window manager that ignores the owner's disabled state does while a modal loop
    // runs over the main window.
    void ChangeWindowInsideLoop(const std::string& loop)
    {
        HWND window = TestShell().mainWindow;
        if (window == nullptr) {
            return;
        }
        const int kind = Percent();
        if (kind < 45) {
            Note("resize inside " + loop);
            app_.backend.ResizeClient(window, Between(0, 900), Between(0, 700));
        } else if (kind < 70) {
            Note("minimise and restore inside " + loop);
            app_.backend.Minimize(window);
            app_.backend.Restore(window);
        } else {
            Note("maximise inside " + loop);
            app_.backend.Maximize(window);
        }
    }

    void OpenDialog(DialogKind kind, UINT command)
    {
        if (kind == DialogKind::Angle && Percent() < 10) {
            Note("view angle with bitmaps running out");
            SetBitmapFailureAfter(Between(0, 3));
        }
        pending_ = kind;
        busy_ = true;
        app_.backend.After(200, [this, kind] {
            if (pending_ == kind) {
                ADD_FAILURE() << "a dialog did not open at " << app_.backend.now;
                pending_ = DialogKind::None;
                busy_ = false;
            }
        });
        app_.driver.ChooseMenuItem(TestShell().mainWindow, command);
    }

    // The user's turn in a dialog: a few steps, then OK or Cancel.
    void DialogOpened(HWND dialog)
    {
        const DialogKind kind = pending_;
        pending_ = DialogKind::None;
        const int steps = kind == DialogKind::Angle ? Between(0, 6) : Between(0, 2);
        DWORD at = 0;
        for (int i = 0; i < steps; ++i) {
            at += static_cast<DWORD>(Between(1, 80));
            app_.backend.After(at, [this, dialog, kind] {
                if (IsWindow(dialog)) {
                    DialogStep(dialog, kind);
                }
            });
        }
        if (Percent() < 40) {
            at += static_cast<DWORD>(Between(1, 80));
            app_.backend.After(at, [this, dialog] {
                if (IsWindow(dialog)) {
                    ChangeWindowInsideLoop("a dialog");
                }
            });
        }
        at += static_cast<DWORD>(Between(1, 80));
        const WPARAM key = Percent() < 60 ? VK_RETURN : VK_ESCAPE;
        app_.backend.After(at, [this, dialog, key] { CloseDialog(dialog, key); });
    }

    void DialogStep(HWND dialog, DialogKind kind)
    {
        switch (kind) {
            case DialogKind::Angle:
                if (Percent() < 60) {
                    Note("view angle scrolled");
                    static constexpr WPARAM codes[] = {SB_LINEUP,   SB_LINEDOWN,      SB_PAGEUP,
                                                       SB_PAGEDOWN, SB_THUMBTRACK,    SB_TOP,
                                                       SB_BOTTOM,   SB_THUMBPOSITION, SB_ENDSCROLL};
                    InputScroll(GetDlgItem(dialog, IDC_ANGLE_SCROLL), codes[Between(0, 8)],
                                Between(0, 90));
                } else {
                    Note("view angle typed");
                    const int roll = Percent();
                    const std::string text = roll < 80   ? std::to_string(Between(-20, 120))
                                             : roll < 90 ? ""
                                                         : "4x";
                    InputEditText(GetDlgItem(dialog, IDC_ANGLE_EDIT), text.c_str());
                }
                break;
            case DialogKind::Opponent: {
                Note("opponent values typed");
                const int id = Percent() < 50 ? IDC_QUICKNESS : IDC_AGGRESSIVENESS;
                const std::string text =
                    Percent() < 85 ? std::to_string(Between(-5, 105)) : std::string("quick");
                InputEditText(GetDlgItem(dialog, id), text.c_str());
                break;
            }
            case DialogKind::Colors:
                Note("colour scheme chosen");
                InputButtonClick(
                    GetDlgItem(dialog, Percent() < 50 ? IDC_DEFAULT_COLORS : IDC_MONO_COLORS));
                break;
            default:
                break;
        }
    }

    // Enter may leave the dialog open (an opponent value out of range): Escape follows.
    void CloseDialog(HWND dialog, WPARAM key)
    {
        if (!IsWindow(dialog)) {
            busy_ = false;
            return;
        }
        InputKey(dialog, key);
        app_.backend.After(static_cast<DWORD>(Between(1, 40)),
                           [this, dialog] { CloseDialog(dialog, VK_ESCAPE); });
    }

    AppScenario& app_;
    std::mt19937& rng_;
    Figures& f_;
    long tickBudget_;
    bool busy_ = false;
    bool stopped_ = false;
    DWORD nextExit_ = 0;
    DialogKind pending_ = DialogKind::None;
    std::uint32_t lastTickTime_ = 0;
};

// A settings file as a user may leave it between runs: key set to value (or removed when value
// is empty).
std::string WithSetting(const std::string& settings, const std::string& key,
                        const std::string& value)
{
    std::string out;
    bool section = false;
    for (const std::string& line : Lines(settings)) {
        if (line.rfind(key + "=", 0) == 0) {
            continue;
        }
        out += line + "\n";
        if (line == "[Zirove]") {
            section = true;
            if (!value.empty()) {
                out += key + "=" + value + "\n";
            }
        }
    }
    if (!section && !value.empty()) {
        out = "[Zirove]\n" + key + "=" + value + "\n" + out;
    }
    return out;
}

// Each session's settings directory, under memory when the machine has it: every write of the
// program syncs the file to its disk, and a soak writes many thousand times. The driver's own
// directory is kept when none could be made.
void UseConfigDirectory(const TemporaryDirectory& memory, HeadlessBackend& backend, long run)
{
    if (memory.Made()) {
        backend.configDirectory = memory.path() + "/run" + std::to_string(run) + "/brisk";
    }
}

TEST(SoakTest, ScriptedPlayerKeepsThePlatformAndTheSettingsInBalance)
{
    const long tickBudget = EnvNumber("BRISK_SOAK_TICKS", 20000);
    const auto seed = static_cast<unsigned>(EnvNumber("BRISK_SOAK_SEED", 1));
    std::mt19937 rng(seed);
    Figures f;
    std::string settings;
    TemporaryDirectory memory{"brisk-soak", TemporaryDirectory::Place::Memory};
    long firstRunKb = 0;
    // Each run of WinMain is a fresh start of the program on the settings the last one left,
    // edited now and then by hand: another view angle, or a shorter match.
    while (f.ticks < tickBudget) {
        AppScenario app;
        UseConfigDirectory(memory, app.backend, f.sessions);
        if (f.sessions % 3 == 2) {
            settings = WithSetting(settings, "TableAngle",
                                   std::to_string(std::uniform_int_distribution<int>(0, 90)(rng)));
        }
        if (f.sessions % 2 == 1) {
            const int points = std::uniform_int_distribution<int>(0, 3)(rng);
            settings =
                WithSetting(settings, "PointsToWin", points == 0 ? "" : std::to_string(points));
        }
        if (!settings.empty()) {
            app.driver.WriteConfigFile(SettingsFile, settings);
        }
        const long ticksBefore = f.ticks;
        Player player(app, rng, f, tickBudget);
        ASSERT_EQ(app.Run(), 0) << "run " << f.sessions;
        ++f.sessions;
        SetBitmapFailureAfter(-1);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        AppScenario::ExpectNothingLeft();
        settings = app.Settings();
        EXPECT_EQ(SettingsFault(settings, false), "") << settings;
        ASSERT_GT(f.ticks, ticksBefore) << "a run of the program played no tick";
        if (f.sessions == 1) {
            firstRunKb = ResidentKb().first;
        }
    }

    std::printf("soak, seed %u: %ld accepted ticks in %ld runs of WinMain, %ld actions\n", seed,
                f.ticks, f.sessions, f.actions);
    for (const auto& [kind, count] : f.done) {
        std::printf("soak:   %-40s %ld\n", kind.c_str(), count);
    }
    std::printf("soak: %ld game-over boxes, %ld out-of-memory boxes, %ld settings checks\n",
                f.gameOverBoxes, f.memoryBoxes, f.settingsChecks);
    std::printf("soak: at most %d GDI objects, %d DCs, %d windows at once\n", f.mostGdiObjects,
                f.mostDeviceContexts, f.mostWindows);
    // Growth that no leak checker sees (memory still reachable) shows here over a long soak.
    const auto [endKb, peakKb] = ResidentKb();
    std::printf(
        "soak: resident memory %ld kB after the first run, %ld kB at the end, peak %ld kB\n",
        firstRunKb, endKb, peakKb);
    EXPECT_GE(f.ticks, tickBudget);
    // The player got round to the program's main paths.
    for (const char* kind :
         {"click", "right-click recolour", "resize", "menu opened and closed", "new game",
          "view angle scrolled", "resize inside a dialog", "maximise inside a dialog",
          "minimise and restore inside a dialog", "resize inside the colour chooser",
          "maximise inside the colour chooser", "resize inside a message box"}) {
        EXPECT_GT(f.done[kind], 0) << kind;
    }
}

}  // namespace
