// Settings access: integer keys of the settings file through the private-profile functions, the
// window's size written at most every SizeWriteIntervalMs, and the first failed write told.
#include "settings/settings.h"

#include "platform/platform.h"

#include <cstdint>
#include <cstdio>

namespace {

void WriteWaitingSize(SettingsWriter* writer)
{
    const SettingsWriter::WaitingSize& size = writer->size;
    char width[16];
    char height[16];
    std::snprintf(width, sizeof width, "%d", size.width);
    std::snprintf(height, sizeof height, "%d", size.height);
    const char* keys[] = {"Maximize", "WindowWidth", "WindowHeight"};
    const char* values[] = {size.state == WindowState::Maximized ? "1" : "0", width, height};
    WritePrivateProfileKeys(SettingsSection, keys, values, size.hasSize ? 3 : 1, SettingsFile);
    writer->size = SettingsWriter::WaitingSize{};
    writer->sizeWritten = true;
    writer->lastSizeWrite = timeGetTime();
}

// The size timer's id is its writer's address: a timer procedure has no other way back to the
// record it serves, and a window's timer ids are its own to choose.
UINT_PTR SizeTimerId(SettingsWriter* writer)
{
    return reinterpret_cast<UINT_PTR>(writer);
}

void SizeTimerProc(HWND, UINT, UINT_PTR id, DWORD)
{
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the id was made from this pointer.
    FlushWindowSize(reinterpret_cast<SettingsWriter*>(id));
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

void WriteWindowSize(SettingsWriter* writer, HWND owner, WindowState state, int width, int height)
{
    SettingsWriter::WaitingSize& size = writer->size;
    size.waiting = true;
    size.state = state;
    if (state == WindowState::Normal) {
        size.width = width;
        size.height = height;
        size.hasSize = true;
    }
    if (writer->timerOwner != nullptr) {
        return;  // the timer writes the latest size
    }
    const DWORD sinceLast = timeGetTime() - writer->lastSizeWrite;
    if (!writer->sizeWritten || sinceLast >= SizeWriteIntervalMs) {
        WriteWaitingSize(writer);
        return;
    }
    if (SetTimer(owner, SizeTimerId(writer), SizeWriteIntervalMs - sinceLast, SizeTimerProc) == 0) {
        WriteWaitingSize(writer);
        return;
    }
    writer->timerOwner = owner;
}

void FlushWindowSize(SettingsWriter* writer)
{
    if (writer->timerOwner != nullptr) {
        KillTimer(writer->timerOwner, SizeTimerId(writer));
        writer->timerOwner = nullptr;
    }
    if (writer->size.waiting) {
        WriteWaitingSize(writer);
    }
}

bool TakeSettingsFailureText(SettingsWriter* writer, char* text, std::size_t size)
{
    char folder[512];
    char reason[256];
    if (!TakeProfileWriteFailure(folder, sizeof folder, reason, sizeof reason) ||
        writer->failureTold) {
        return false;
    }
    writer->failureTold = true;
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
