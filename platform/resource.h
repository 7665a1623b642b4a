// The shape of a program's resource script: menus, dialog templates, icons and raw data.
#pragma once

#include "platform/types.h"

#include <span>

// One item of a menu; a popup holds its items, a separator has neither text nor id.
struct MenuItemTemplate {
    const char* text;  // with '&' before the mnemonic; null for a separator
    UINT id;
    std::span<const MenuItemTemplate> popup;  // non-empty for a popup
};

struct MenuTemplate {
    const char* name;
    std::span<const MenuItemTemplate> items;  // the menu bar's popups
};

// One control of a dialog template, in dialog units.
struct DialogItemTemplate {
    const char* className;  // "STATIC", "EDIT", "BUTTON", "SCROLLBAR" or a registered class
    const char* text;
    int id;  // -1 for controls without a number
    DWORD style;
    int x, y, cx, cy;
};

struct DialogTemplate {
    const char* name;
    DWORD style;
    int x, y, cx, cy;
    const char* caption;   // null: no caption
    const char* fontName;  // null: the system font
    int fontSize;
    std::span<const DialogItemTemplate> items;
};

// A 32 by 32 icon: one COLORREF per pixel, row by row from the top; 0xFF000000 is transparent.
struct IconTemplate {
    const char* name;
    int width, height;
    std::span<const COLORREF> pixels;
};

constexpr COLORREF IconTransparent = 0xFF000000;

// Any other resource, found by type and name (FindResource).
struct RawResource {
    const char* type;
    const char* name;
    std::span<const BYTE> data;
};

struct ResourceScript {
    std::span<const MenuTemplate> menus;
    std::span<const DialogTemplate> dialogs;
    std::span<const IconTemplate> icons;
    std::span<const RawResource> raw;
};
