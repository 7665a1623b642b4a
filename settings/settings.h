// The settings file: one integer value of section "Zirove" of "zirove.ini" at a time, the
// window's size keys written together, and a failed write told to the user once.
#pragma once

#include "platform/types.h"

#include <cstddef>

constexpr const char* SettingsFile = "zirove.ini";
constexpr const char* SettingsSection = "Zirove";

// A missing key gives defaultValue; a value that does not start with digits gives 0.
int ReadIntSetting(const char* key, int defaultValue);
// The stored number when it lies in low..high; anything else (missing, out of range, more than
// 32 bits can hold) gives defaultValue.
int ReadIntSettingInRange(const char* key, int defaultValue, int low, int high);
// The stored number read as an unsigned 32-bit number (so a sign reads as 0) and brought down
// to highest when it is larger.
int ReadIntSettingAtMost(const char* key, int defaultValue, int highest);
// Written at once, before the call returns; a failed write leaves the file as it was.
void WriteIntSetting(const char* key, int value);

// How a resize left the window; a normal window's size is kept with it.
enum class WindowState { Normal, Maximized };

// What the settings side remembers during one run of the program: the size keys of the latest
// resize not yet on disk, the timer that writes them, when a size last replaced the file, and
// whether a failed write was told. The shell owns one for the whole run; a new run starts from a
// fresh one. It must outlive its timer, which FlushWindowSize ends.
struct SettingsWriter {
    struct WaitingSize {
        bool waiting = false;
        WindowState state = WindowState::Normal;
        int width = 0;
        int height = 0;
        // Set when a resize to a normal size waits, so that a maximize after it keeps that size.
        bool hasSize = false;
    };
    WaitingSize size;
    HWND timerOwner = nullptr;  // the window whose timer writes the waiting size; null when none
    bool sizeWritten = false;   // lastSizeWrite holds the time of the last replacement
    DWORD lastSizeWrite = 0;
    bool failureTold = false;
};

// The size keys of one resize ("Maximize", and for a normal window "WindowWidth" and
// "WindowHeight") go to the file in one replacement. During a continuous resize the file is
// replaced at most once every SizeWriteIntervalMs: a size that comes sooner waits, a later one
// takes its place, and a timer of owner's writes it when the interval is over.
constexpr DWORD SizeWriteIntervalMs = 250;
void WriteWindowSize(SettingsWriter* writer, HWND owner, WindowState state, int width, int height);
// Writes a waiting size now; the owner calls this before it goes away.
void FlushWindowSize(SettingsWriter* writer);

// After the first failed write of the writer's run, the text that tells the user, once:
// "Brisk can't save its settings in <folder>: <reason>." False otherwise, later failures
// included.
bool TakeSettingsFailureText(SettingsWriter* writer, char* text, std::size_t size);

// "MouseSpeed": the paddle's movement for a pointer movement, in percent of the normal one.
constexpr int MinMouseSpeed = 25;
constexpr int MaxMouseSpeed = 400;
constexpr int DefaultMouseSpeed = 100;
// The stored speed brought into MinMouseSpeed..MaxMouseSpeed; DefaultMouseSpeed when missing.
int ReadMouseSpeed();
