// The sound effects: probing the wave device, keeping the three recorded sounds locked while the
// window lives, the user's sound switch, and playing an effect for the physics step.
#include "app/app.h"
#include "settings/settings.h"

bool soundOn = false;

namespace {

struct LoadedSound {
    const char* name;
    HGLOBAL resource;
    const void* image;
};

// In SoundEffect order: PaddleHit, WallHit, PuckGoal.
LoadedSound sounds[3] = {
    {"PaddleHit", nullptr, nullptr},
    {"WallHit", nullptr, nullptr},
    {"PuckGoal", nullptr, nullptr},
};

bool soundSettled = false;

void FreeSounds()
{
    for (LoadedSound& sound : sounds) {
        if (sound.resource != nullptr) {
            GlobalUnlock(sound.resource);
            FreeResource(sound.resource);
        }
        sound.resource = nullptr;
        sound.image = nullptr;
    }
}

}  // namespace

bool LoadSoundEffects()
{
    if (waveOutGetNumDevs() == 0) {
        return false;
    }
    WAVEOUTCAPS caps;
    if (waveOutGetDevCaps(0, &caps, sizeof caps) != MMSYSERR_NOERROR) {
        return false;
    }
    // A synchronous driver would stop the game for the length of every sound.
    if (caps.dwSupport & WAVECAPS_SYNC) {
        return false;
    }
    for (LoadedSound& sound : sounds) {
        HRSRC found = FindResource(appInstance, sound.name, "SOUND");
        sound.resource = found != nullptr ? LoadResource(appInstance, found) : nullptr;
        if (sound.resource == nullptr) {
            FreeSounds();
            return false;
        }
    }
    for (LoadedSound& sound : sounds) {
        sound.image = LockResource(sound.resource);
    }
    return true;
}

void SettleSound(HWND hwnd)
{
    if (soundSettled) {
        return;
    }
    soundSettled = true;
    HMENU menu = GetMenu(hwnd);
    if (LoadSoundEffects()) {
        if (ReadIntSetting("Sound", 0) != 0) {
            soundOn = true;
            CheckMenuItem(menu, IDM_SOUND, MF_BYCOMMAND | MF_CHECKED);
            PrepareSound(TRUE);
        }
    } else {
        EnableMenuItem(menu, IDM_SOUND, MF_BYCOMMAND | MF_GRAYED);
    }
}

void ReleaseSoundEffects()
{
    soundSettled = false;
    // The player reads the image while it plays: stop it before the image goes.
    if (soundOn) {
        sndPlaySound(nullptr, 0);
    }
    FreeSounds();
}

void SwitchSound()
{
    soundOn = !soundOn;
    CheckMenuItem(GetMenu(mainWindow), IDM_SOUND,
                  MF_BYCOMMAND | (soundOn ? MF_CHECKED : MF_UNCHECKED));
    WriteIntSetting("Sound", soundOn);
    PrepareSound(soundOn);
}

void PlaySoundEffect(SoundEffect effect)
{
    const void* image = sounds[static_cast<int>(effect)].image;
    if (soundOn && image != nullptr) {
        sndPlaySound(image, SND_ASYNC | SND_MEMORY);
    }
}
