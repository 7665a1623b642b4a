// Sound effects: the switch and its setting, which events play which sound with a recorded
// device, and a silent game with the item greyed when sound is not usable.
#include "res/sound_waves.h"
#include "tests/app/app_scenario.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The sounds played, by the time of the tick that played them.
std::map<DWORD, std::vector<const BYTE*>> SoundsByTick(const HeadlessBackend& backend)
{
    std::map<DWORD, std::vector<const BYTE*>> ticks;
    for (const HeadlessBackend::SoundCall& call : backend.sounds) {
        ticks[call.time].push_back(call.image);
    }
    return ticks;
}

// Into the corner at the player's right: the side wall and the end wall in one tick.
void ShootIntoCorner()
{
    AppScenario::PlacePuck(2200000, -4690000, 315, 25000);
}

// Off the left post's bevel, silently off the far inner side of the pocket and over the goal
// line, all in one long tick with the player's paddle out of the way.
void BankIntoPlayerGoal(HeadlessBackend& backend)
{
    GameTable* t = MainTable();
    t->match.playerPaddle.nextX = -2000000;
    t->match.playerPaddle.nextY = -3000000;
    backend.At(backend.now + 20, [&backend] {
        AppScenario::PlacePuck(-750000, -4676795, 300, 25000);
        backend.now += 99;
    });
}

UINT SoundItemState()
{
    return GetMenuState(GetMenu(TestShell().mainWindow), IDM_SOUND, MF_BYCOMMAND);
}

TEST(SoundEffectsTest, RecordedDevicePlaysOneContactSoundPerSubStepAndEveryGoal)
{
    AppScenario app;
    app.driver.WriteConfigFile("zirove.ini", "[Zirove]\nSound=1\n");
    UINT itemState = 0;
    app.At(50, [&] {
        itemState = SoundItemState();
        ShootIntoCorner();
    });
    Body afterCorner{};
    app.At(80, [&] { afterCorner = MainTable()->match.puck; });
    app.At(100, [&] { BankIntoPlayerGoal(app.backend); });
    int loadedWhileRunning = 0;
    app.At(300, [&] { loadedWhileRunning = LoadedResourceCount(); });
    app.ExitAt(300);
    EXPECT_EQ(app.Run(), 0);

    EXPECT_EQ(itemState & (MF_CHECKED | MF_GRAYED), MF_CHECKED);
    EXPECT_EQ(loadedWhileRunning, 3);
    // Both rebounds of the corner happened; the puck now heads back up and left.
    EXPECT_GT(afterCorner.angle, 90);
    EXPECT_LT(afterCorner.angle, 180);

    const auto ticks = SoundsByTick(app.backend);
    ASSERT_EQ(ticks.size(), 2u);
    const std::vector<const BYTE*>& corner = ticks.begin()->second;
    const std::vector<const BYTE*>& goal = std::next(ticks.begin())->second;
    EXPECT_EQ(corner, (std::vector<const BYTE*>{WallHitWave}));
    EXPECT_EQ(goal, (std::vector<const BYTE*>{WallHitWave, PuckGoalWave}));
    for (const HeadlessBackend::SoundCall& call : app.backend.sounds) {
        EXPECT_EQ(call.size, call.image == WallHitWave ? WallHitWaveSize : PuckGoalWaveSize);
    }
    // The sound still playing was stopped before the images were released.
    EXPECT_EQ(app.backend.soundStops, 1);
    AppScenario::ExpectNothingLeft();
}

TEST(SoundEffectsTest, SwitchTurnsSoundOnAndOffAndWritesTheSetting)
{
    AppScenario app;
    UINT stateAtStart = 0;
    UINT stateOn = 0;
    std::string settingOn;
    app.At(50, [&] {
        stateAtStart = SoundItemState();
        ShootIntoCorner();
    });
    app.ChooseAt(100, IDM_SOUND);
    app.At(110, [&] {
        stateOn = SoundItemState();
        settingOn = app.Settings();
        ShootIntoCorner();
    });
    app.ChooseAt(150, IDM_SOUND);
    app.At(160, [] { ShootIntoCorner(); });
    UINT stateOff = 0;
    app.At(200, [&] { stateOff = SoundItemState(); });
    app.ExitAt(210);
    EXPECT_EQ(app.Run(), 0);

    EXPECT_EQ(stateAtStart & (MF_CHECKED | MF_GRAYED), 0u);
    EXPECT_EQ(stateOn & MF_CHECKED, MF_CHECKED);
    EXPECT_NE(settingOn.find("Sound=1"), std::string::npos);
    EXPECT_EQ(stateOff & MF_CHECKED, 0u);
    EXPECT_NE(app.Settings().find("Sound=0"), std::string::npos);
    // Only the corner shot while the switch was on was heard.
    ASSERT_EQ(app.backend.sounds.size(), 1u);
    EXPECT_EQ(app.backend.sounds[0].image, WallHitWave);
    EXPECT_GE(app.backend.sounds[0].time, 110u);
    EXPECT_LT(app.backend.sounds[0].time, 150u);
}

TEST(SoundEffectsTest, SoundIsSettledAfterTheFirstFrameAndBeforeTheFirstTickOrMenu)
{
    // The first tick strikes a wall with the switch on from the settings: it is heard.
    {
        AppScenario app;
        app.driver.WriteConfigFile("zirove.ini", "[Zirove]\nSound=1\n");
        int loadedAtFirstFrame = -1;
        app.At(0, [&] {
            loadedAtFirstFrame = LoadedResourceCount();
            ShootIntoCorner();
        });
        app.ExitAt(40);
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(loadedAtFirstFrame, 0) << "the wave device was asked before the first frame";
        ASSERT_FALSE(app.backend.sounds.empty());
        EXPECT_EQ(app.backend.sounds[0].image, WallHitWave);
    }
    // A menu opened before any tick already shows the item as it will stay.
    struct Case {
        const char* name;
        UINT waveDevices;
        UINT expected;
    };
    for (const Case c : {Case{"device", 1, MF_CHECKED}, Case{"no device", 0, MF_GRAYED}}) {
        AppScenario app;
        app.backend.waveDevices = c.waveDevices;
        app.driver.WriteConfigFile("zirove.ini", "[Zirove]\nSound=1\n");
        UINT before = ~0u;
        UINT shown = 0;
        app.At(0, [&] {
            before = SoundItemState();
            app.driver.OpenMenu(TestShell().mainWindow);
            shown = SoundItemState();
            app.driver.CloseMenu(TestShell().mainWindow);
        });
        app.ExitAt(20);
        EXPECT_EQ(app.Run(), 0) << c.name;
        EXPECT_EQ(before & (MF_CHECKED | MF_GRAYED), 0u) << c.name;
        EXPECT_EQ(shown & (MF_CHECKED | MF_GRAYED), c.expected) << c.name;
    }
}

// A device known only after the start, as when the sound server is slow to answer: until then
// the item is greyed, a menu shows it so, nothing plays and the game goes on; then the item is
// enabled and the switch follows the setting.
TEST(SoundEffectsTest, ADeviceKnownLateIsTakenWithoutHoldingUpTheGame)
{
    struct Case {
        const char* name;
        const char* settings;
        UINT devices;
        UINT expected;  // the item once the answer is in
    };
    const Case cases[] = {
        {"device, sound on", "[Zirove]\nSound=1\n", 1, MF_CHECKED},
        {"device, sound off", "[Zirove]\n", 1, 0},
        {"no device", "[Zirove]\nSound=1\n", 0, MF_GRAYED},
    };
    constexpr DWORD Answer = 300;
    for (const Case& c : cases) {
        AppScenario app;
        app.driver.WriteConfigFile("zirove.ini", c.settings);
        app.backend.AnswerWaveDevicesAt(Answer, c.devices);
        UINT atFirstTick = ~0u;
        UINT inMenu = ~0u;
        app.At(20, [&] {
            atFirstTick = SoundItemState();
            ShootIntoCorner();
        });
        app.At(100, [&] {
            app.driver.OpenMenu(TestShell().mainWindow);
            inMenu = SoundItemState();
            app.driver.CloseMenu(TestShell().mainWindow);
            AppScenario::PlacePuck(0, -2000000, 90, 400);  // in motion, so ticks keep coming
        });
        // Every 10 ms while the answer is out: how long since the last accepted tick.
        DWORD longestWithoutTick = 0;
        app.Every(110, 10, [&] {
            longestWithoutTick =
                std::max(longestWithoutTick, app.backend.now - MainTable()->match.lastTickTime);
            return app.backend.now + 10 < Answer;
        });
        std::size_t playedBeforeAnswer = 0;
        UINT afterAnswer = ~0u;
        app.At(Answer + 10, [&] {
            playedBeforeAnswer = app.backend.sounds.size();
            afterAnswer = SoundItemState();
            ShootIntoCorner();
        });
        app.ExitAt(Answer + 60);
        EXPECT_EQ(app.Run(), 0) << c.name;

        EXPECT_EQ(atFirstTick & (MF_CHECKED | MF_GRAYED), MF_GRAYED) << c.name;
        EXPECT_EQ(inMenu & (MF_CHECKED | MF_GRAYED), MF_GRAYED) << c.name;
        EXPECT_EQ(playedBeforeAnswer, 0u) << c.name;
        EXPECT_LE(longestWithoutTick, 10u) << c.name << ": the game stood still";
        EXPECT_EQ(afterAnswer & (MF_CHECKED | MF_GRAYED), c.expected) << c.name;
        const bool on = c.expected == MF_CHECKED;
        EXPECT_EQ(app.backend.sounds.empty(), !on) << c.name;
        EXPECT_EQ(app.backend.wavePrepares, on ? std::vector<bool>{true} : std::vector<bool>{})
            << c.name;
        AppScenario::ExpectNothingLeft();
    }
}

TEST(SoundEffectsTest, UnusableSoundGreysTheItemAndKeepsTheGameSilent)
{
    // The script without "PuckGoal": the two sounds found first must be given back.
    const ResourceScript* full = BriskResources();
    const RawResource twoSounds[] = {full->raw[0], full->raw[1]};
    const ResourceScript missingOne{full->menus, full->dialogs, full->icons, twoSounds};

    struct Case {
        const char* name;
        std::function<void(HeadlessBackend&)> setUp;
        const ResourceScript* resources;
    };
    const Case cases[] = {
        {"no wave device", [](HeadlessBackend& b) { b.waveDevices = 0; }, full},
        {"capabilities fail", [](HeadlessBackend& b) { b.waveCapsFail = true; }, full},
        {"synchronous driver", [](HeadlessBackend& b) { b.waveSupport |= WAVECAPS_SYNC; }, full},
        {"missing resource", [](HeadlessBackend&) {}, &missingOne},
    };
    for (const Case& c : cases) {
        AppScenario app(c.resources);
        c.setUp(app.backend);
        app.driver.WriteConfigFile("zirove.ini", "[Zirove]\nSound=1\n");
        UINT itemState = 0;
        int loaded = -1;
        app.At(50, [&] {
            itemState = SoundItemState();
            loaded = LoadedResourceCount();
            ShootIntoCorner();
        });
        app.At(100, [&] { BankIntoPlayerGoal(app.backend); });
        int computerScore = 0;
        app.At(290, [&] { computerScore = MainTable()->match.scores[1]; });
        app.ExitAt(300);
        EXPECT_EQ(app.Run(), 0) << c.name;
        EXPECT_EQ(itemState & (MF_CHECKED | MF_GRAYED), MF_GRAYED) << c.name;
        EXPECT_EQ(loaded, 0) << c.name;
        EXPECT_EQ(TestShell().sound.on, 0) << c.name;
        EXPECT_TRUE(app.backend.sounds.empty()) << c.name;
        EXPECT_TRUE(app.backend.messageBoxes.empty()) << c.name;
        // The goal still counted: only the sound is missing.
        EXPECT_EQ(computerScore, 1) << c.name;
        AppScenario::ExpectNothingLeft();
    }
}

}  // namespace
