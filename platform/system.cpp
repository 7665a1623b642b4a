// Processor flags, the millisecond clock, wave output and help, all answered by the backend.
#include "platform/core.h"

#include <cstring>

using namespace core;

DWORD GetWinFlags()
{
    return S().backend->WinFlags();
}

// The count of milliseconds wraps after 2^32, about 49.7 days, so intervals should be taken by
// unsigned subtraction.
DWORD timeGetTime()
{
    return S().backend->Now();
}

UINT waveOutGetNumDevs()
{
    return S().backend->WaveDeviceCount();
}

UINT waveOutGetDevCaps(UINT device, WAVEOUTCAPS* caps, UINT size)
{
    // The device number is checked before the buffer, so a bad device is reported even when caps
    // is null.
    if (device >= S().backend->WaveDeviceCount()) {
        return MMSYSERR_BADDEVICEID;
    }
    if (caps == nullptr || size < sizeof(WAVEOUTCAPS)) {
        return 11;  // MMSYSERR_INVALPARAM
    }
    return S().backend->WaveDeviceCaps(caps) ? MMSYSERR_NOERROR : 1;
}

BOOL sndPlaySound(const void* sound, UINT flags)
{
    // A null sound is the request to stop what is playing, and it succeeds whatever the flags are.
    if (sound == nullptr) {
        S().backend->StopWave();
        return TRUE;
    }
    // Only images in memory are played; there are no sound files to look up.
    if ((flags & SND_MEMORY) == 0) {
        return FALSE;
    }
    const BYTE* image = static_cast<const BYTE*>(sound);
    if (std::memcmp(image, "RIFF", 4) != 0) {
        return FALSE;
    }
    // The caller gives no length, so it is read from the RIFF header: bytes 4 to 7, lowest first,
    // count what follows the first 8 bytes. Bytes 24 08 00 00 (hex) mean 2084, so the size is
    // 2092.
    const std::size_t size =
        8 + (static_cast<std::size_t>(image[4]) | (static_cast<std::size_t>(image[5]) << 8) |
             (static_cast<std::size_t>(image[6]) << 16) |
             (static_cast<std::size_t>(image[7]) << 24));
    return S().backend->PlayWave(image, size) ? TRUE : FALSE;
}

void PrepareSound(BOOL on)
{
    S().backend->PrepareWave(on != FALSE);
}

BOOL WinHelp(HWND hwnd, const char* file, UINT command, DWORD)
{
    if (file == nullptr) {
        return FALSE;
    }
    return S().backend->Help(hwnd, file, command) ? TRUE : FALSE;
}
