// The program's resource script: the menu "ZiroveMenu", the icon "AppIcon" and the three
// "SOUND" resources, and the command numbers of the menu's items.
#pragma once

#include "platform/resource.h"

constexpr UINT IDM_NEW = 100;
constexpr UINT IDM_EXIT = 101;
constexpr UINT IDM_OPPONENT = 200;
constexpr UINT IDM_VIEWANGLE = 201;
constexpr UINT IDM_COLORS = 202;
constexpr UINT IDM_SOUND = 203;
constexpr UINT IDM_HELP = 500;
constexpr UINT IDM_ABOUT = 501;

const ResourceScript* BriskResources();
