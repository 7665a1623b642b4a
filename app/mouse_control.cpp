// Mouse control of the player's paddle: taking and giving back the mouse, and mapping its moves
// to the paddle's target at 7,000 table units per pixel times the mouse speed.
#include "app/app.h"

#include "settings/settings.h"
#include "sim/table_geometry.h"

#include <algorithm>

namespace {

// The player's half as the cursor may cover it, in table units.
constexpr std::int32_t HalfLeft = -PaddleLimitX;
constexpr std::int32_t HalfRight = PaddleLimitX;
constexpr std::int32_t HalfTop = -PaddleNearY;
constexpr std::int32_t HalfBottom = -PaddleBackY;

// Centres the cursor, maps it to where the paddle was last drawn and confines it to the
// player's half at the current speed.
void PlaceMouseOrigins(Shell& shell)
{
    MouseState& mouse = shell.mouse;
    mouse.step = MouseScale * mouse.speed / DefaultMouseSpeed;
    const std::int32_t halfWidth = static_cast<std::uint16_t>(shell.clientWidth) >> 1;
    const std::int32_t halfHeight = static_cast<std::uint16_t>(shell.clientHeight) >> 1;
    POINT centre{halfWidth, halfHeight};
    ClientToScreen(shell.mainWindow, &centre);
    SetCursorPos(centre.x, centre.y);

    // The centred cursor stands for where the paddle was last drawn, so taking control does
    // not move it.
    const GameTable* table = shell.mainTable;
    mouse.originX = table->match.playerPaddle.x - halfWidth * mouse.step;
    mouse.originY = table->match.playerPaddle.y + halfHeight * mouse.step;

    POINT topLeft{(HalfLeft - mouse.originX) / mouse.step, (mouse.originY - HalfTop) / mouse.step};
    POINT bottomRight{(HalfRight - mouse.originX) / mouse.step,
                      (mouse.originY - HalfBottom) / mouse.step};
    ClientToScreen(shell.mainWindow, &topLeft);
    ClientToScreen(shell.mainWindow, &bottomRight);
    const RECT clip{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    ClipCursor(&clip);
}

}  // namespace

void TakeMouseControl(Shell& shell)
{
    SetCapture(shell.mainWindow);
    while (ShowCursor(FALSE) >= 0) {
    }
    shell.mouse.control = true;
    PlaceMouseOrigins(shell);
}

void ReleaseMouseControl(Shell& shell)
{
    ReleaseCapture();
    ShowCursor(TRUE);
    ClipCursor(nullptr);
    shell.mouse.control = false;
}

void MapMouseToPaddle(Shell& shell, LPARAM position)
{
    const std::int32_t mx = static_cast<std::int16_t>(LOWORD(position));
    const std::int32_t my = static_cast<std::int16_t>(HIWORD(position));
    GameTable* table = shell.mainTable;
    // The cursor clip alone keeps the paddle on the player's half.
    table->match.playerPaddle.nextX = shell.mouse.originX + mx * shell.mouse.step;
    table->match.playerPaddle.nextY = shell.mouse.originY - my * shell.mouse.step;
}

void SetMouseSpeed(Shell& shell, int percent)
{
    shell.mouse.speed = std::clamp(percent, MinMouseSpeed, MaxMouseSpeed);
    WriteIntSetting("MouseSpeed", shell.mouse.speed);
    if (shell.mouse.control) {
        PlaceMouseOrigins(shell);
    }
}
