// Synthesises the three sound effects (a click, a knock and a short goal tune) as 8-bit mono
// 22,050 Hz RIFF WAVE images, and writes them as .wav files or as a C++ source of byte arrays.
//
// Usage: wavgen --cpp FILE      the source that embeds the images (res/sound_waves.h)
//        wavgen --wav-dir DIR   PaddleHit.wav, WallHit.wav and PuckGoal.wav, for listening
//
// The synthesis uses integers only, so every build produces the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t SampleRate = 22050;
// Exactly 30 characters and a terminating zero: the ISFT text is 31 bytes.
constexpr char SoftwareName[] = "Brisk tools/wavgen sound maker";
static_assert(sizeof SoftwareName == 31);

using Samples = std::vector<std::uint8_t>;

// A deterministic noise source (32-bit linear congruential generator, top bits used).
class Noise {
public:
    // -32768..32767
    std::int32_t Next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<std::int32_t>(state_ >> 16) - 32768;
    }

private:
    std::uint32_t state_ = 0x5EED1234u;
};

// Sine approximated by two parabolas; phase is a 16-bit fraction of a turn, result -32768..32768.
std::int32_t ParabolicSine(std::uint32_t phase)
{
    const std::int32_t u = static_cast<std::int32_t>(phase & 0x7FFF);  // 0..pi
    const std::int32_t y =
        static_cast<std::int32_t>((4 * static_cast<std::int64_t>(u) * (32768 - u)) / 32768);
    return (phase & 0x8000) != 0 ? -y : y;
}

// Phase step per sample for a frequency in hertz, as a 16.16 fraction of a turn.
std::uint32_t PhaseStep(std::uint32_t hertz)
{
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(hertz) << 32) / SampleRate >> 16);
}

std::uint8_t ToUnsigned8(std::int32_t value)  // value -32768..32767
{
    if (value > 32767) {
        value = 32767;
    }
    if (value < -32768) {
        value = -32768;
    }
    return static_cast<std::uint8_t>(128 + (value >> 8));
}

// A decay envelope: 65536 at the start, multiplied by factor / 65536 each sample.
class Decay {
public:
    explicit Decay(std::uint32_t factor) : factor_(factor) {}
    std::int32_t Next()
    {
        const std::int32_t current = static_cast<std::int32_t>(level_);
        level_ = static_cast<std::uint32_t>((static_cast<std::uint64_t>(level_) * factor_) >> 16);
        return current;
    }

private:
    std::uint32_t level_ = 65536;
    std::uint32_t factor_;
};

std::int32_t Scale(std::int32_t value, std::int32_t envelope)  // envelope 0..65536
{
    return static_cast<std::int32_t>((static_cast<std::int64_t>(value) * envelope) >> 16);
}

// The puck ticking off a wall: 147 samples of sharp noise over a high tone, dying fast.
Samples WallClick()
{
    Samples out;
    Noise noise;
    Decay decay(62400);
    std::uint32_t phase = 0;
    const std::uint32_t step = PhaseStep(3300);
    for (int i = 0; i < 147; ++i) {
        const std::int32_t envelope = decay.Next();
        const std::int32_t tone = ParabolicSine(phase) / 2;
        const std::int32_t value = Scale(tone + noise.Next() / 2, envelope);
        out.push_back(ToUnsigned8(value * 7 / 8));
        phase += step;
    }
    return out;
}

// A paddle knocking the puck: 689 samples of a low tone that falls in pitch, with a noisy attack.
Samples PaddleKnock()
{
    Samples out;
    Noise noise;
    Decay decay(65000);
    Decay attack(60000);
    std::uint32_t phase = 0;
    for (int i = 0; i < 689; ++i) {
        const std::uint32_t hertz = 520 - static_cast<std::uint32_t>(i) * 260 / 689;
        const std::int32_t envelope = decay.Next();
        const std::int32_t value =
            Scale(ParabolicSine(phase), envelope) + Scale(noise.Next() / 2, attack.Next());
        out.push_back(ToUnsigned8(value * 7 / 8));
        phase += PhaseStep(hertz);
    }
    return out;
}

// A goal: three rising notes (C6, E6, G6), the last one held and fading; 6,128 samples.
Samples GoalTune()
{
    struct Note {
        std::uint32_t hertz;
        int length;
    };
    const Note notes[] = {{1047, 1400}, {1319, 1400}, {1568, 3328}};
    Samples out;
    for (const Note& note : notes) {
        std::uint32_t phase = 0;
        const std::uint32_t step = PhaseStep(note.hertz);
        const std::uint32_t octave = PhaseStep(note.hertz * 2);
        std::uint32_t phase2 = 0;
        Decay decay(note.length > 2000 ? 65510 : 65480);
        for (int i = 0; i < note.length; ++i) {
            // A short rise and fall at each note's ends avoids clicks between notes.
            std::int32_t envelope = decay.Next();
            if (i < 64) {
                envelope = envelope * i / 64;
            }
            if (note.length - i < 256) {
                envelope = envelope * (note.length - i) / 256;
            }
            const std::int32_t tone = ParabolicSine(phase) * 3 / 4 + ParabolicSine(phase2) / 4;
            out.push_back(ToUnsigned8(Scale(tone, envelope) * 3 / 4));
            phase += step;
            phase2 += octave;
        }
    }
    return out;
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

// RIFF, WAVE, a LIST/INFO chunk with the software name, fmt (PCM mono 8-bit), data, pad byte.
std::vector<std::uint8_t> WaveImage(const Samples& samples)
{
    const std::uint32_t dataSize = static_cast<std::uint32_t>(samples.size());
    const std::uint32_t pad = dataSize & 1;
    std::vector<std::uint8_t> out;
    PutTag(out, "RIFF");
    Put32(out, 4 + (8 + 44) + (8 + 16) + 8 + dataSize + pad);
    PutTag(out, "WAVE");
    PutTag(out, "LIST");
    Put32(out, 44);
    PutTag(out, "INFO");
    PutTag(out, "ISFT");
    Put32(out, sizeof SoftwareName);
    out.insert(out.end(), SoftwareName, SoftwareName + sizeof SoftwareName);
    out.push_back(0);  // the odd-sized text is padded to a word
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, SampleRate);
    Put32(out, SampleRate);  // bytes per second at one byte a sample
    Put16(out, 1);           // block alignment
    Put16(out, 8);           // bits per sample
    PutTag(out, "data");
    Put32(out, dataSize);
    out.insert(out.end(), samples.begin(), samples.end());
    if (pad != 0) {
        out.push_back(0);
    }
    return out;
}

struct Effect {
    const char* name;       // resource and file name
    const char* arrayName;  // name of the embedded array
    std::vector<std::uint8_t> image;
};

std::vector<Effect> MakeEffects()
{
    return {{"PaddleHit", "PaddleHitWave", WaveImage(PaddleKnock())},
            {"WallHit", "WallHitWave", WaveImage(WallClick())},
            {"PuckGoal", "PuckGoalWave", WaveImage(GoalTune())}};
}

bool WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    file.close();
    if (!file) {
        std::fprintf(stderr, "wavgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

std::string CppSource(const std::vector<Effect>& effects)
{
    std::string text =
        "// Generated by tools/wavgen: the three sound effects as RIFF WAVE images.\n"
        "#include \"res/sound_waves.h\"\n";
    for (const Effect& effect : effects) {
        text += "\nconst BYTE " + std::string(effect.arrayName) + "[" +
                std::to_string(effect.image.size()) + "] = {";
        for (std::size_t i = 0; i < effect.image.size(); ++i) {
            text += (i % 16 == 0) ? "\n    " : " ";
            text += std::to_string(effect.image[i]) + ",";
        }
        text += "\n};\n";
    }
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<Effect> effects = MakeEffects();
    if (argc == 3 && std::strcmp(argv[1], "--cpp") == 0) {
        return WriteFile(argv[2], CppSource(effects)) ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--wav-dir") == 0) {
        for (const Effect& effect : effects) {
            const std::string image(effect.image.begin(), effect.image.end());
            if (!WriteFile(std::string(argv[2]) + "/" + effect.name + ".wav", image)) {
                return 1;
            }
        }
        return 0;
    }
    std::fprintf(stderr, "usage: wavgen --cpp FILE | --wav-dir DIR\n");
    return 2;
}
