// The settings file: one integer value of section "Zirove" of "zirove.ini" at a time.
#pragma once

constexpr const char* SettingsFile = "zirove.ini";
constexpr const char* SettingsSection = "Zirove";

// A missing key gives defaultValue; a value that does not start with digits gives 0.
int ReadIntSetting(const char* key, int defaultValue);
// Written at once; a failed write is not reported and leaves the file as it was.
void WriteIntSetting(const char* key, int value);
