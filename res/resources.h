// The program's resource script: the menu "ZiroveMenu", the dialogs, the icon "AppIcon" and the
// three "SOUND" resources, with the command numbers of the menu's items and the dialogs' controls.
#pragma once

#include "platform/resource.h"

constexpr UINT IDM_NEW = 100;
constexpr UINT IDM_EXIT = 101;
constexpr UINT IDM_OPPONENT = 200;
constexpr UINT IDM_VIEWANGLE = 201;
constexpr UINT IDM_COLORS = 202;
constexpr UINT IDM_SOUND = 203;
constexpr UINT IDM_MOUSESPEED = 204;
constexpr UINT IDM_HELP = 500;
constexpr UINT IDM_ABOUT = 501;

// "OpponentBox"
constexpr int IDC_QUICKNESS = 100;
constexpr int IDC_AGGRESSIVENESS = 101;
// "AngleBox"
constexpr int IDC_ANGLE_EDIT = 101;
constexpr int IDC_ANGLE_SCROLL = 102;
constexpr int IDC_ANGLE_PREVIEW = 103;
// "SpeedBox"
constexpr int IDC_SPEED_EDIT = 101;
constexpr int IDC_SPEED_SCROLL = 102;
// "ColorBox"
constexpr int IDC_DEFAULT_COLORS = 1000;
constexpr int IDC_MONO_COLORS = 1001;

const ResourceScript* BriskResources();
