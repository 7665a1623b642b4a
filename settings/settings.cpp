// Settings access: integer keys of the settings file through the private-profile functions.
#include "settings/settings.h"

#include "platform/platform.h"

#include <cstdio>

int ReadIntSetting(const char* key, int defaultValue)
{
    // The profile API answers unsigned; converting back keeps a negative default intact.
    return static_cast<int>(GetPrivateProfileInt(SettingsSection, key, defaultValue, SettingsFile));
}

void WriteIntSetting(const char* key, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    WritePrivateProfileString(SettingsSection, key, text, SettingsFile);
}
