// The view-angle dialog's state, shared by the dialog and its preview control and read by the
// tests; there is only ever one such dialog.
#pragma once

#include "render/game_table.h"

#include <cstdint>

constexpr std::int16_t NoPreviewAngle = 999;
extern std::int16_t dialogAngle;   // the angle being chosen
extern bool previewLive;           // edits refresh the preview only while set
extern GameTable* previewTable;    // owned by the preview control; null when none
extern std::int16_t previewWidth;  // the preview control's client size
extern std::int16_t previewHeight;
extern std::int16_t previewBuiltAngle;  // the angle previewTable was built for
