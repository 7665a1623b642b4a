// A small driver over the headless backend: a fresh platform with its own configuration
// directory, and the user's actions (clicks, mouse moves, menus, window changes) as calls.
#pragma once

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

#include <string>

class HeadlessDriver {
public:
    // Installs the backend, forgets all platform state and makes an empty configuration
    // directory; the destructor removes the directory and uninstalls the backend.
    explicit HeadlessDriver(const ResourceScript* resources = nullptr);
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    HeadlessBackend backend;

    // The configuration directory's files.
    std::string ConfigPath(const std::string& name) const;
    void WriteConfigFile(const std::string& name, const std::string& content) const;
    std::string ReadConfigFile(const std::string& name) const;  // empty when missing
    bool ConfigFileExists(const std::string& name) const;

    // Mouse input in client coordinates.
    void Click(HWND hwnd, int x, int y);
    void RightClick(HWND hwnd, int x, int y);
    void MoveMouse(HWND hwnd, int x, int y);
    // A key pressed while the window has the keyboard.
    void PressKey(HWND hwnd, WPARAM virtualKey);

    // Menus as a user works them: opening the menu bar highlights a popup, then the item;
    // choosing an item closes the menu and sends its command.
    void OpenMenu(HWND hwnd);
    void CloseMenu(HWND hwnd);
    void ChooseMenuItem(HWND hwnd, UINT id);

    // Dispatches every message waiting in the queue (and the paints they cause).
    void DispatchPending();

    COLORREF Pixel(HWND hwnd, int x, int y) const;

private:
    std::string configDirectory_;
};
