// The pixels a drawing call lit, as "x,y" strings in row order, so that a failing comparison of
// two pictures reads as a list of places.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/platform.h"

// The pixels of dc that are not black within 3 pixels of any of the given points' box, inside
// width x height.
inline std::vector<std::string> LitPixelsNear(HDC dc, int width, int height,
                                              const std::vector<POINT>& near)
{
    int left = width;
    int top = height;
    int right = 0;
    int bottom = 0;
    for (const POINT& p : near) {
        left = std::min<int>(left, p.x - 3);
        top = std::min<int>(top, p.y - 3);
        right = std::max<int>(right, p.x + 3);
        bottom = std::max<int>(bottom, p.y + 3);
    }
    std::vector<std::string> lit;
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, width); ++x) {
            if (GetPixel(dc, x, y) != RGB(0, 0, 0)) {
                lit.push_back(std::to_string(x) + "," + std::to_string(y));
            }
        }
    }
    return lit;
}
