// Mouse control of the player's paddle: taking and giving back the mouse, and mapping its moves
// to the paddle's target at 7,000 table units per pixel times the mouse speed.
#include "app/app.h"

#include "settings/settings.h"
#include "sim/table_geometry.h"

#include <algorithm>

bool mouseControl = false;
std::int32_t mouseOriginX = 0;
std::int32_t mouseOriginY = 0;
int mouseSpeed = DefaultMouseSpeed;

namespace {

// The player's half as the cursor may cover it, in table units.
constexpr std::int32_t HalfLeft = -PaddleLimitX;
constexpr std::int32_t HalfRight = PaddleLimitX;
constexpr std::int32_t HalfTop = -PaddleNearY;
constexpr std::int32_t HalfBottom = -PaddleBackY;

// Table units per pixel while mouse control is on; set when it is taken.
std::int32_t mouseStep = MouseScale;

// Centres the cursor, maps it to where the paddle was last drawn and confines it to the
// player's half at the current speed.
void PlaceMouseOrigins()
{
    mouseStep = MouseScale * mouseSpeed / DefaultMouseSpeed;
    const std::int32_t halfWidth = static_cast<std::uint16_t>(clientWidth) >> 1;
    const std::int32_t halfHeight = static_cast<std::uint16_t>(clientHeight) >> 1;
    POINT centre{halfWidth, halfHeight};
    ClientToScreen(mainWindow, &centre);
    SetCursorPos(centre.x, centre.y);

    // The centred cursor stands for where the paddle was last drawn, so taking control does
    // not move it.
    const GameTable* table = MainTable();
    mouseOriginX = table->match.playerPaddle.x - halfWidth * mouseStep;
    mouseOriginY = table->match.playerPaddle.y + halfHeight * mouseStep;

    POINT topLeft{(HalfLeft - mouseOriginX) / mouseStep, (mouseOriginY - HalfTop) / mouseStep};
    POINT bottomRight{(HalfRight - mouseOriginX) / mouseStep,
                      (mouseOriginY - HalfBottom) / mouseStep};
    ClientToScreen(mainWindow, &topLeft);
    ClientToScreen(mainWindow, &bottomRight);
    const RECT clip{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    ClipCursor(&clip);
}

}  // namespace

void TakeMouseControl()
{
    SetCapture(mainWindow);
    while (ShowCursor(FALSE) >= 0) {
    }
    mouseControl = true;
    PlaceMouseOrigins();
}

void ReleaseMouseControl()
{
    ReleaseCapture();
    ShowCursor(TRUE);
    ClipCursor(nullptr);
    mouseControl = false;
}

void MapMouseToPaddle(LPARAM position)
{
    const std::int32_t mx = static_cast<std::int16_t>(LOWORD(position));
    const std::int32_t my = static_cast<std::int16_t>(HIWORD(position));
    GameTable* table = MainTable();
    // The cursor clip alone keeps the paddle on the player's half.
    table->match.playerPaddle.nextX = mouseOriginX + mx * mouseStep;
    table->match.playerPaddle.nextY = mouseOriginY - my * mouseStep;
}

void SetMouseSpeed(int percent)
{
    mouseSpeed = std::clamp(percent, MinMouseSpeed, MaxMouseSpeed);
    WriteIntSetting("MouseSpeed", mouseSpeed);
    if (mouseControl) {
        PlaceMouseOrigins();
    }
}
