// Settings access: integer keys of the settings file through the private-profile functions, the
// window's size written at most every SizeWriteIntervalMs, and the first failed write told.
#include "settings/settings.h"

#include "platform/platform.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr UINT_PTR SizeWriteTimer = 0x5A;

// The size keys of the latest resize not yet on disk.
struct PendingSize {
    bool waiting = false;
    bool maximized = false;
    int width = 0;
    int height = 0;
    // Set when a resize to a normal size waits, so that a maximize after it keeps that size.
    bool hasSize = false;
};

PendingSize pendingSize;
HWND sizeOwner = nullptr;
bool timerRunning = false;
bool sizeWritten = false;  // lastSizeWrite holds the time of the last replacement
DWORD lastSizeWrite = 0;
bool failureTold = false;

void WritePendingSize()
{
    char width[16];
    char height[16];
    std::snprintf(width, sizeof width, "%d", pendingSize.width);
    std::snprintf(height, sizeof height, "%d", pendingSize.height);
    const char* keys[] = {"Maximize", "WindowWidth", "WindowHeight"};
    const char* values[] = {pendingSize.maximized ? "1" : "0", width, height};
    WritePrivateProfileKeys(SettingsSection, keys, values, pendingSize.hasSize ? 3 : 1,
                            SettingsFile);
    pendingSize = PendingSize{};
    sizeWritten = true;
    lastSizeWrite = timeGetTime();
}

void SizeTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    FlushWindowSize();
}

}  // namespace

int ReadIntSetting(const char* key, int defaultValue)
{
    // The profile API answers unsigned; converting back keeps a negative default intact.
    return static_cast<int>(GetPrivateProfileInt(SettingsSection, key, defaultValue, SettingsFile));
}

int ReadIntSettingInRange(const char* key, int defaultValue, int low, int high)
{
    char text[32];
    if (GetPrivateProfileString(SettingsSection, key, "", text, sizeof text, SettingsFile) == 0) {
        return defaultValue;
    }
    // Leading digits, as GetPrivateProfileInt reads them, but counted without wrapping.
    std::int64_t value = 0;
    for (const char* c = text; *c >= '0' && *c <= '9'; ++c) {
        value = value * 10 + (*c - '0');
        if (value > high) {
            return defaultValue;
        }
    }
    return value >= low ? static_cast<int>(value) : defaultValue;
}

int ReadIntSettingAtMost(const char* key, int defaultValue, int highest)
{
    const UINT value = GetPrivateProfileInt(SettingsSection, key, defaultValue, SettingsFile);
    return value > static_cast<UINT>(highest) ? highest : static_cast<int>(value);
}

void WriteIntSetting(const char* key, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    WritePrivateProfileString(SettingsSection, key, text, SettingsFile);
}

void WriteWindowSize(HWND owner, bool maximized, int width, int height)
{
    pendingSize.waiting = true;
    pendingSize.maximized = maximized;
    if (!maximized) {
        pendingSize.width = width;
        pendingSize.height = height;
        pendingSize.hasSize = true;
    }
    if (timerRunning) {
        return;  // the timer writes the latest size
    }
    const DWORD sinceLast = timeGetTime() - lastSizeWrite;
    if (!sizeWritten || sinceLast >= SizeWriteIntervalMs) {
        WritePendingSize();
        return;
    }
    sizeOwner = owner;
    timerRunning =
        SetTimer(owner, SizeWriteTimer, SizeWriteIntervalMs - sinceLast, SizeTimerProc) != 0;
    if (!timerRunning) {
        WritePendingSize();
    }
}

void FlushWindowSize()
{
    if (timerRunning) {
        KillTimer(sizeOwner, SizeWriteTimer);
        timerRunning = false;
        sizeOwner = nullptr;
    }
    if (pendingSize.waiting) {
        WritePendingSize();
    }
}

void ResetSettingsState()
{
    pendingSize = PendingSize{};
    sizeOwner = nullptr;
    timerRunning = false;
    sizeWritten = false;
    lastSizeWrite = 0;
    failureTold = false;
}

bool TakeSettingsFailureText(char* text, std::size_t size)
{
    char folder[512];
    char reason[256];
    if (!TakeProfileWriteFailure(folder, sizeof folder, reason, sizeof reason) || failureTold) {
        return false;
    }
    failureTold = true;
    if (folder[0] == '\0') {
        std::snprintf(text, size, "Brisk can't save its settings: %s.", reason);
    } else {
        std::snprintf(text, size, "Brisk can't save its settings in %s: %s.", folder, reason);
    }
    return true;
}

int ReadMouseSpeed()
{
    const int speed = ReadIntSettingAtMost("MouseSpeed", DefaultMouseSpeed, MaxMouseSpeed);
    return speed < MinMouseSpeed ? MinMouseSpeed : speed;
}
