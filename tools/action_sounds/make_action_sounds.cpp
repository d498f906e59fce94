// Makes the table's action sounds: short chip clicks for a bet, a raise and a call, two knocks on
// the felt for a check and a card swish for a fold. Usage: felthaven_action_sounds <output folder>
//
// The sounds are synthesised (decaying partials and shaped noise from a fixed seed), so the output
// is the same on every machine. They are written as 16-bit mono PCM WAV at 44.1 kHz, the format the
// audio player plays; each keeps the base name the table asks for ("bet" for "soundFiles2/bet.mp3").
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<double>;

Buffer silence(double seconds)
{
    return Buffer(std::size_t(seconds * kRate), 0.0);
}

// One ceramic chip landing on others: a few inharmonic partials with a very fast decay over a
// short burst of noise.
void addChipClick(Buffer &out, double at, double pitch, double gain, std::mt19937 &rng)
{
    std::normal_distribution<double> noise(0.0, 1.0);
    const double partials[] = {1.0, 1.47, 2.09, 2.63};
    const double weights[] = {1.0, 0.6, 0.35, 0.2};
    const std::size_t start = std::size_t(at * kRate);
    const std::size_t length = std::size_t(0.06 * kRate);
    double lowpass = 0.0;
    for (std::size_t i = 0; i < length && start + i < out.size(); ++i) {
        const double t = double(i) / kRate;
        double v = 0.0;
        for (int p = 0; p < 4; ++p)
            v += weights[p] * std::sin(2 * kPi * pitch * partials[p] * t) * std::exp(-t * (90.0 + 40.0 * p));
        lowpass += 0.35 * (noise(rng) - lowpass);
        v += 1.4 * lowpass * std::exp(-t * 400.0);
        out[start + i] += gain * v;
    }
}

// A knuckle on the padded table: a low thump with a soft attack.
void addKnock(Buffer &out, double at, double gain, std::mt19937 &rng)
{
    std::normal_distribution<double> noise(0.0, 1.0);
    const std::size_t start = std::size_t(at * kRate);
    const std::size_t length = std::size_t(0.12 * kRate);
    double lowpass = 0.0;
    for (std::size_t i = 0; i < length && start + i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double attack = std::min(1.0, t / 0.002);
        const double pitch = 150.0 + 90.0 * std::exp(-t * 60.0);
        double v = std::sin(2 * kPi * pitch * t) * std::exp(-t * 38.0);
        v += 0.5 * std::sin(2 * kPi * pitch * 2.3 * t) * std::exp(-t * 70.0);
        lowpass += 0.08 * (noise(rng) - lowpass);
        v += 2.5 * lowpass * std::exp(-t * 90.0);
        out[start + i] += gain * attack * v;
    }
}

// A card slid across the felt and tossed in: noise through a band that sweeps down, swelling and
// fading.
void addSwish(Buffer &out, double at, double seconds, double gain, std::mt19937 &rng)
{
    std::normal_distribution<double> noise(0.0, 1.0);
    const std::size_t start = std::size_t(at * kRate);
    const std::size_t length = std::size_t(seconds * kRate);
    double low = 0.0;
    double band = 0.0;
    for (std::size_t i = 0; i < length && start + i < out.size(); ++i) {
        const double x = double(i) / double(length);
        const double cutoff = 0.45 - 0.3 * x;
        low += cutoff * (noise(rng) - low);
        band += 0.06 * (low - band);
        const double envelope = std::sin(kPi * std::pow(x, 0.6)) * (1.0 - 0.4 * x);
        out[start + i] += gain * envelope * (low - band);
    }
}

void normalise(Buffer &b, double peak)
{
    double max = 0.0;
    for (double v : b)
        max = std::max(max, std::fabs(v));
    if (max <= 0.0)
        return;
    for (double &v : b)
        v *= peak / max;
    // A few milliseconds of fade at both ends: no click when the player starts or cuts a sound.
    const std::size_t fade = std::min<std::size_t>(b.size() / 2, std::size_t(0.003 * kRate));
    for (std::size_t i = 0; i < fade; ++i) {
        const double g = double(i) / double(fade);
        b[i] *= g;
        b[b.size() - 1 - i] *= g;
    }
}

bool writeWav(const std::string &path, const Buffer &b)
{
    std::ofstream f(path, std::ios::binary);
    if (!f)
        return false;
    auto u32 = [&f](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f.put(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&f](std::uint16_t v) {
        f.put(char(v & 0xff));
        f.put(char((v >> 8) & 0xff));
    };
    const std::uint32_t dataBytes = std::uint32_t(b.size() * 2);
    f.write("RIFF", 4);
    u32(36 + dataBytes);
    f.write("WAVE", 4);
    f.write("fmt ", 4);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(dataBytes);
    for (double v : b)
        u16(std::uint16_t(std::int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0))));
    return bool(f);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::mt19937 rng(20240611);

    Buffer bet = silence(0.24);
    addChipClick(bet, 0.005, 3100, 1.0, rng);
    addChipClick(bet, 0.055, 3350, 0.8, rng);
    addChipClick(bet, 0.095, 2950, 0.7, rng);
    normalise(bet, 0.7);

    Buffer raise = silence(0.34);
    const double raiseTimes[] = {0.005, 0.040, 0.070, 0.105, 0.135, 0.170};
    const double raisePitches[] = {2900, 3300, 3050, 3450, 3150, 3600};
    for (int i = 0; i < 6; ++i)
        addChipClick(raise, raiseTimes[i], raisePitches[i], 1.0 - 0.08 * i, rng);
    addKnock(raise, 0.0, 0.25, rng);
    normalise(raise, 0.75);

    Buffer call = silence(0.17);
    addChipClick(call, 0.005, 3200, 1.0, rng);
    addChipClick(call, 0.060, 3000, 0.75, rng);
    normalise(call, 0.6);

    Buffer check = silence(0.30);
    addKnock(check, 0.005, 1.0, rng);
    addKnock(check, 0.135, 0.85, rng);
    normalise(check, 0.8);

    Buffer fold = silence(0.32);
    addSwish(fold, 0.0, 0.30, 1.0, rng);
    normalise(fold, 0.6);

    const std::pair<const char *, const Buffer *> sounds[] = {
        {"bet", &bet}, {"raise", &raise}, {"call", &call}, {"check", &check}, {"fold", &fold}};
    for (const auto &[name, buffer] : sounds) {
        const std::string path = dir + "/" + name + ".wav";
        if (!writeWav(path, *buffer)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
