// Writes the program's four sounds into a folder (data/sounds in the source
// tree), synthesised from nothing but arithmetic, so no recording is needed:
//
//   cmake --build build --target gen-sounds
//   build/bin/gen-sounds data/sounds
//
// All are 22,050 Hz, 16-bit, mono PCM WAV files:
//   chess_move.wav  a wooden piece set down on a board: a few quickly damped
//                   wood resonances (310 Hz to 3.2 kHz) over a 4 ms noise click;
//   chess_eat.wav   a capture: a harder, higher knock of piece on piece, then
//                   the set-down of chess_move 70 ms later;
//   jiangjun.wav    check: a small bell struck twice, a bell's inharmonic
//                   partials (hum, prime, tierce, quint, nominal, ...) with
//                   the lower ones ringing longest;
//   chess_end.wav   end of a game: a soft descending chime G5, E5, C5.
// Loudness is set in the samples (peaks between -4 and -2 dBFS): the player
// never turns a sound down, because Qt 6.4's effect volume below 1.0 mutes.
// The noise comes from a fixed-seed generator, so every run writes the same
// files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

struct Partial {
    double frequency;  // Hz
    double amplitude;
    double decay;  // seconds for the amplitude to fall to 1/e
};

class Noise {
public:
    // Uniform in [-1, 1), the same sequence on every machine.
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state_ = 0x2545F491u;
};

Samples silence(double seconds) {
    return Samples(static_cast<std::size_t>(seconds * kRate), 0.0);
}

// Adds damped sinusoids starting at `at` seconds, with a short raised-cosine
// onset so the strike has no step in it.
void strike(Samples& out, double at, const std::vector<Partial>& partials, double gain,
            double onset = 0.001) {
    const std::size_t start = static_cast<std::size_t>(at * kRate);
    for (std::size_t i = start; i < out.size(); ++i) {
        const double t = static_cast<double>(i - start) / kRate;
        const double ramp = t < onset ? 0.5 - 0.5 * std::cos(kPi * t / onset) : 1.0;
        double v = 0.0;
        for (const Partial& p : partials)
            v += p.amplitude * std::exp(-t / p.decay) * std::sin(2 * kPi * p.frequency * t);
        out[i] += gain * ramp * v;
    }
}

// A short burst of smoothed noise: the contact of two hard surfaces.
void click(Samples& out, double at, double seconds, double decay, double gain, Noise& noise) {
    const std::size_t start = static_cast<std::size_t>(at * kRate);
    const std::size_t length = static_cast<std::size_t>(seconds * kRate);
    double smoothed = 0.0;
    for (std::size_t k = 0; k < length && start + k < out.size(); ++k) {
        const double t = static_cast<double>(k) / kRate;
        smoothed += 0.5 * (noise.next() - smoothed);
        out[start + k] += gain * std::exp(-t / decay) * smoothed;
    }
}

// Scales to the given peak and fades the last 20 ms to silence.
void finish(Samples& out, double peak) {
    double max = 0.0;
    for (double v : out) max = std::max(max, std::abs(v));
    if (max > 0.0)
        for (double& v : out) v *= peak / max;
    const std::size_t fade = std::min<std::size_t>(out.size(), kRate / 50);
    for (std::size_t k = 0; k < fade; ++k)
        out[out.size() - 1 - k] *= static_cast<double>(k) / static_cast<double>(fade);
}

const std::vector<Partial> kWood = {
    {310, 0.5, 0.045},   {720, 0.8, 0.028},  {1180, 0.55, 0.018},
    {1960, 0.35, 0.010}, {3150, 0.2, 0.006},
};

Samples moveSound() {
    Noise noise;
    Samples out = silence(0.16);
    strike(out, 0.0, kWood, 1.0);
    click(out, 0.0, 0.004, 0.0012, 0.5, noise);
    finish(out, 0.63);  // -4 dBFS
    return out;
}

Samples captureSound() {
    Noise noise;
    Samples out = silence(0.28);
    strike(out, 0.0,
           {{1450, 0.8, 0.020}, {2380, 0.6, 0.012}, {3700, 0.4, 0.008}, {5200, 0.25, 0.005}}, 1.0,
           0.0005);
    click(out, 0.0, 0.003, 0.0008, 0.8, noise);
    strike(out, 0.07, kWood, 0.9);
    click(out, 0.07, 0.004, 0.0012, 0.45, noise);
    finish(out, 0.79);  // -2 dBFS
    return out;
}

// Bell partials relative to the nominal, with the lower ones ringing longest.
std::vector<Partial> bell(double nominal, double length) {
    return {
        {nominal * 0.5, 0.35, 0.9 * length},  {nominal * 1.0, 0.5, 0.6 * length},
        {nominal * 1.19, 0.3, 0.5 * length},  {nominal * 1.5, 0.2, 0.35 * length},
        {nominal * 2.0, 0.6, 0.4 * length},   {nominal * 2.51, 0.25, 0.15 * length},
        {nominal * 2.66, 0.2, 0.12 * length}, {nominal * 3.01, 0.1, 0.08 * length},
    };
}

Samples checkSound() {
    Samples out = silence(1.0);
    strike(out, 0.0, bell(1046.5, 0.5), 1.0, 0.0015);
    strike(out, 0.16, bell(1046.5, 0.6), 0.9, 0.0015);
    finish(out, 0.71);  // -3 dBFS
    return out;
}

Samples endSound() {
    Samples out = silence(1.6);
    const double notes[] = {783.99, 659.26, 523.25};  // G5, E5, C5
    for (int i = 0; i < 3; ++i) {
        const double f = notes[i];
        strike(out, 0.22 * i,
               {{f, 0.8, 0.5 + 0.25 * i},
                {f * 2.0, 0.25, 0.3},
                {f * 3.0, 0.08, 0.15},
                {f * 4.2, 0.05, 0.08}},
               1.0, 0.004);
    }
    finish(out, 0.63);
    return out;
}

void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

std::string wavBytes(const Samples& samples) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (double v : samples) {
        const long s = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(s)));
    }
    return out;
}

bool write(const std::string& folder, const char* name, const Samples& samples) {
    const std::string path = folder + "/" + name;
    std::ofstream file(path, std::ios::binary);
    const std::string bytes = wavBytes(samples);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        std::fprintf(stderr, "gen-sounds: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen-sounds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = write(folder, "chess_move.wav", moveSound()) &&
                    write(folder, "chess_eat.wav", captureSound()) &&
                    write(folder, "jiangjun.wav", checkSound()) &&
                    write(folder, "chess_end.wav", endSound());
    return ok ? 0 : 1;
}
