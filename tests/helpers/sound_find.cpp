// Names the game's sounds in a recording of what the sound server played, in the order heard.
// Usage: sound_find RECORDING (16-bit mono at 44,100 Hz, as parec writes it)
// Prints one line per sound heard, "MS NAME CORRELATION", where MS is its start in the recording;
// a sound cut off by the next is matched on the part that was heard. Loud stretches that match
// none of the three with a correlation of 0.9 print as "MS unknown BEST". Exit status 2 when the
// recording cannot be read.
#include "res/sound_waves.h"
#include "tests/support/wave_match.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2 || !std::ifstream(argv[1])) {
        std::fprintf(stderr, "usage: sound_find RECORDING\n");
        return 2;
    }
    const wave_match::Recording rec = wave_match::ReadRecording(argv[1]);
    struct Known {
        const char* name;
        std::vector<double> wave;
    };
    const Known known[] = {
        {"PaddleHit", wave_match::Upsampled(PaddleHitWave)},
        {"WallHit", wave_match::Upsampled(WallHitWave)},
        {"PuckGoal", wave_match::Upsampled(PuckGoalWave)},
    };
    std::size_t from = 0;
    while ((from = wave_match::NextLoud(rec, from)) < rec.size()) {
        // Compared on what was heard: a stretch shorter than the sound is a sound cut off.
        const double spanMs = wave_match::LoudSpanMs(rec, from);
        const auto heard =
            static_cast<std::size_t>((spanMs + 1) * wave_match::RecordingRate / 1000);
        const Known* best = nullptr;
        wave_match::Match match;
        for (const Known& k : known) {
            const wave_match::Match m = wave_match::MatchAt(rec, from, k.wave, heard);
            if (m.correlation > match.correlation) {
                match = m;
                best = &k;
            }
        }
        const bool named = best != nullptr && match.correlation >= 0.9;
        std::printf("%.1f %s %.3f\n", match.at * 1000.0 / wave_match::RecordingRate,
                    named ? best->name : "unknown", match.correlation);
        from += heard;
    }
    return 0;
}
