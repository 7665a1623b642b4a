// Mouse control of the player's paddle: taking and giving back the mouse, and mapping its moves
// to the paddle's target at a fixed 7,000 table units per pixel.
#include "app/app.h"

#include "sim/table_geometry.h"

bool mouseControl = false;
std::int32_t mouseOriginX = 0;
std::int32_t mouseOriginY = 0;

namespace {

// The player's half as the cursor may cover it, in table units.
constexpr std::int32_t HalfLeft = -PaddleLimitX;
constexpr std::int32_t HalfRight = PaddleLimitX;
constexpr std::int32_t HalfTop = -PaddleNearY;
constexpr std::int32_t HalfBottom = -PaddleBackY;

}  // namespace

void TakeMouseControl()
{
    SetCapture(mainWindow);
    while (ShowCursor(FALSE) >= 0) {
    }
    const std::int32_t halfWidth = static_cast<std::uint16_t>(clientWidth) >> 1;
    const std::int32_t halfHeight = static_cast<std::uint16_t>(clientHeight) >> 1;
    POINT centre{halfWidth, halfHeight};
    ClientToScreen(mainWindow, &centre);
    SetCursorPos(centre.x, centre.y);
    mouseControl = true;

    // The centred cursor stands for where the paddle was last drawn, so taking control does
    // not move it.
    const GameTable* table = MainTable();
    mouseOriginX = table->match.playerPaddle.x - halfWidth * MouseScale;
    mouseOriginY = table->match.playerPaddle.y + halfHeight * MouseScale;

    POINT topLeft{(HalfLeft - mouseOriginX) / MouseScale, (mouseOriginY - HalfTop) / MouseScale};
    POINT bottomRight{(HalfRight - mouseOriginX) / MouseScale,
                      (mouseOriginY - HalfBottom) / MouseScale};
    ClientToScreen(mainWindow, &topLeft);
    ClientToScreen(mainWindow, &bottomRight);
    const RECT clip{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    ClipCursor(&clip);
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
    table->match.playerPaddle.nextX = mouseOriginX + mx * MouseScale;
    table->match.playerPaddle.nextY = mouseOriginY - my * MouseScale;
}
