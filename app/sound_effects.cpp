// The sound effects: asking for the wave device (and again when it is known late), keeping the
// three recorded sounds locked while the window lives, the user's sound switch, and playing an
// effect for the physics step.
#include "app/app.h"
#include "settings/settings.h"

namespace {

void FreeSounds(SoundState& state)
{
    for (LoadedSound& sound : state.sounds) {
        if (sound.resource != nullptr) {
            GlobalUnlock(sound.resource);
            FreeResource(sound.resource);
        }
        sound.resource = nullptr;
        sound.image = nullptr;
    }
}

bool SoundsLoaded(const SoundState& state)
{
    return state.sounds[0].image != nullptr;
}

// The Sound item and the switch from the wave device's count as it is now: greyed while there is
// no usable device (none, or none known yet); enabled, and on when the setting says so, once
// there is one.
void TakeWaveDevice(Shell& shell, HWND hwnd)
{
    HMENU menu = GetMenu(hwnd);
    if (!LoadSoundEffects(shell)) {
        EnableMenuItem(menu, IDM_SOUND, MF_BYCOMMAND | MF_GRAYED);
        return;
    }
    EnableMenuItem(menu, IDM_SOUND, MF_BYCOMMAND | MF_ENABLED);
    if (ReadIntSetting("Sound", 0) != 0) {
        shell.sound.on = true;
        CheckMenuItem(menu, IDM_SOUND, MF_BYCOMMAND | MF_CHECKED);
        PrepareSound(TRUE);
    }
}

}  // namespace

bool LoadSoundEffects(Shell& shell)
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
    for (LoadedSound& sound : shell.sound.sounds) {
        HRSRC found = FindResource(shell.appInstance, sound.name, "SOUND");
        sound.resource = found != nullptr ? LoadResource(shell.appInstance, found) : nullptr;
        if (sound.resource == nullptr) {
            FreeSounds(shell.sound);
            return false;
        }
    }
    for (LoadedSound& sound : shell.sound.sounds) {
        sound.image = LockResource(sound.resource);
    }
    return true;
}

void SettleSound(Shell& shell, HWND hwnd)
{
    if (shell.sound.settled) {
        return;
    }
    shell.sound.settled = true;
    TakeWaveDevice(shell, hwnd);
}

void WaveDevicesChanged(Shell& shell, HWND hwnd)
{
    // Before the first settling there is nothing to change (it reads the count itself), and
    // once the sounds are loaded the item is as it stays.
    if (shell.sound.settled && !SoundsLoaded(shell.sound)) {
        TakeWaveDevice(shell, hwnd);
    }
}

void ReleaseSoundEffects(Shell& shell)
{
    shell.sound.settled = false;
    // The player reads the image while it plays: stop it before the image goes.
    if (shell.sound.on) {
        sndPlaySound(nullptr, 0);
    }
    FreeSounds(shell.sound);
}

void SwitchSound(Shell& shell)
{
    const bool on = !shell.sound.on;
    shell.sound.on = on;
    CheckMenuItem(GetMenu(shell.mainWindow), IDM_SOUND,
                  MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    WriteIntSetting("Sound", on ? 1 : 0);
    PrepareSound(on ? TRUE : FALSE);
}

void PlaySoundEffect(const Shell& shell, SoundEffect effect)
{
    const void* image = shell.sound.sounds[static_cast<int>(effect)].image;
    if (shell.sound.on && image != nullptr) {
        sndPlaySound(image, SND_ASYNC | SND_MEMORY);
    }
}
