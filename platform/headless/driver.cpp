// The headless test driver.
#include "platform/headless/driver.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Gives a test a fresh platform with its own temporary directory, and turns user gestures into
// input calls on a window. The constructor sets up the directory and backend before it resets the
// platform, and the destructor undoes this with the backend still installed during its reset. The
// file helpers work on real files under the backend's directory, and Pixel reads a window's pixels
// back as a colour.
HeadlessDriver::HeadlessDriver(const ResourceScript* resources)
{
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/brisk-test-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        throw std::runtime_error("cannot make a temporary directory");
    }
    configDirectory_ = pattern;
    // This subdirectory does not exist yet; WriteConfigFile creates it on first use.
    backend.configDirectory = configDirectory_ + "/brisk";
    SetBackend(&backend);
    SetResourceScript(resources);
    ResetPlatform();
}

HeadlessDriver::~HeadlessDriver()
{
    ResetPlatform();
    SetResourceScript(nullptr);
    SetBackend(nullptr);
    // With an error code remove_all reports a failure instead of throwing, and an exception
    // leaving a destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(configDirectory_, ignored);
}

std::string HeadlessDriver::ConfigPath(const std::string& name) const
{
    return backend.configDirectory + "/" + name;
}

void HeadlessDriver::WriteConfigFile(const std::string& name, const std::string& content) const
{
    std::filesystem::create_directories(backend.configDirectory);
    std::ofstream out(ConfigPath(name), std::ios::binary | std::ios::trunc);
    out << content;
}

std::string HeadlessDriver::ReadConfigFile(const std::string& name) const
{
    std::ifstream in(ConfigPath(name), std::ios::binary);
    std::ostringstream content;
    // A file that cannot be opened inserts nothing, so it reads the same as an empty one;
    // ConfigFileExists tells them apart.
    content << in.rdbuf();
    return content.str();
}

bool HeadlessDriver::ConfigFileExists(const std::string& name) const
{
    return std::filesystem::exists(ConfigPath(name));
}

void HeadlessDriver::Click(HWND hwnd, int x, int y)
{
    InputMouse(hwnd, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    InputMouse(hwnd, WM_LBUTTONUP, x, y, 0);
}

void HeadlessDriver::RightClick(HWND hwnd, int x, int y)
{
    InputMouse(hwnd, WM_RBUTTONDOWN, x, y, MK_RBUTTON);
    InputMouse(hwnd, WM_RBUTTONUP, x, y, 0);
}

void HeadlessDriver::MoveMouse(HWND hwnd, int x, int y)
{
    InputMouse(hwnd, WM_MOUSEMOVE, x, y, 0);
}

void HeadlessDriver::PressKey(HWND hwnd, WPARAM virtualKey)
{
    InputKeyDown(hwnd, virtualKey);
}

void HeadlessDriver::OpenMenu(HWND hwnd)
{
    InputMenuSelect(hwnd, 0, MF_POPUP | MF_HILITE, GetMenu(hwnd));
}

void HeadlessDriver::CloseMenu(HWND hwnd)
{
    InputMenuClosed(hwnd);
}

void HeadlessDriver::ChooseMenuItem(HWND hwnd, UINT id)
{
    OpenMenu(hwnd);
    InputMenuSelect(hwnd, id, MF_HILITE, GetMenu(hwnd));
    CloseMenu(hwnd);
    InputMenuCommand(hwnd, id);
}

void HeadlessDriver::DispatchPending()
{
    MSG msg;
    // Messages posted by a handler during this loop are dispatched in the same call.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // PM_REMOVE has taken the quit message out, so it is posted again with its exit code
            // for the program's own loop to find.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        DispatchMessage(&msg);
    }
}

COLORREF HeadlessDriver::Pixel(HWND hwnd, int x, int y) const
{
    int width = 0;
    int height = 0;
    const ::Pixel* pixels = GetWindowPixels(hwnd, &width, &height);
    if (pixels == nullptr || x < 0 || y < 0 || x >= width || y >= height) {
        return CLR_INVALID;
    }
    // Rows follow each other without padding: in a window 10 wide, (3, 2) is element 2 * 10 + 3 =
    // 23.
    return ToColor(pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x)]);
}
