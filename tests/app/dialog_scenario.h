// Helpers for scenarios that open the program's dialogs, message boxes and the colour chooser:
// the text of a control, a watch that the game stands still while a box is open, whether the
// frame's clip region is back in place, and a scheme's colours as a list.
#pragma once

#include "tests/app/app_scenario.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

inline std::string ControlText(HWND dialog, int id)
{
    char text[128] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// Sets the puck moving at start, then watches it around one modal box: it must stand still, with
// the game paused, from Opened to Closed, and go on afterwards in ticks of the usual length.
class PauseWatch {
public:
    PauseWatch(AppScenario& app, DWORD start) : app_(app)
    {
        app_.At(start, [] { AppScenario::PlacePuck(0, 0, 80, 1000); });
    }

    // The box has just opened: the user's turn begins.
    void Opened()
    {
        opened_ = true;
        atOpen_ = MainTable()->match.puck;
        pausedWhileOpen_ = MatchPaused(TestShell());
    }

    // The user is about to close the box, at the current time; the resume comes next.
    void Closing()
    {
        const Body& puck = MainTable()->match.puck;
        stoodStill_ = puck.x == atOpen_.x && puck.y == atOpen_.y;
        pausedWhileOpen_ = pausedWhileOpen_ && MatchPaused(TestShell());
        const DWORD closedAt = app_.backend.now;
        atClose_ = puck;
        app_.Every(closedAt + 1, 1, [this, closedAt] {
            const GameTable* t = MainTable();
            if (t->match.lastTickTime > closedAt) {
                longestTickAfter_ = std::max<int>(longestTickAfter_, t->match.tickElapsedMs);
            }
            if (app_.backend.now == closedAt + 6) {
                movedSoonAfter_ =
                    std::abs(t->match.puck.x - atClose_.x) + std::abs(t->match.puck.y - atClose_.y);
            }
            pausedAfter_ = MatchPaused(TestShell());
            return app_.backend.now < closedAt + 50;
        });
    }

    // Checks what was seen; name says which box in a failure.
    void Expect(const std::string& name) const
    {
        EXPECT_TRUE(opened_) << name;
        EXPECT_TRUE(pausedWhileOpen_) << name;
        EXPECT_TRUE(stoodStill_) << name;
        EXPECT_GT(atOpen_.speed, 0) << name;
        EXPECT_EQ(pausedAfter_, 0) << name;
        // The time spent in the box is not game time: 6 ms after the close the puck has gone
        // one tick of 5 ms at its speed, and later ticks are no longer.
        EXPECT_GT(movedSoonAfter_, 0) << name;
        EXPECT_LE(movedSoonAfter_, 6 * atOpen_.speed) << name;
        EXPECT_GT(longestTickAfter_, 0) << name;
        EXPECT_LE(longestTickAfter_, 5) << name;
    }

private:
    AppScenario& app_;
    bool opened_ = false;
    bool pausedWhileOpen_ = false;
    bool stoodStill_ = false;
    Body atOpen_{};
    Body atClose_{};
    std::int32_t movedSoonAfter_ = -1;
    int longestTickAfter_ = 0;
    std::int16_t pausedAfter_ = 1;
};

// Whether the near wall's clip region is selected into the table's frame surface again: the
// lower left corner of the frame lies outside it, so a clipped read there fails.
inline bool FrameClipSelected(GameTable* table)
{
    return GetPixel(table->frameSurface->dc, 0, table->frameSurface->height - 1) == CLR_INVALID;
}

// The colours of a scheme in ColorElement order, for comparing whole schemes.
inline std::vector<COLORREF> SchemeColors(const ColorScheme& scheme)
{
    std::vector<COLORREF> colors;
    for (int element = 0; element < ColorElementCount; ++element) {
        colors.push_back(GetSchemeColor(&scheme, element));
    }
    return colors;
}
