// show_stats FRAMES_TEXT MUSIC_MP3 TIMELINE
// Measures a show as a viewer and a listener would, section by section of the music's
// timeline: how many distinct characters draw it, how many cells change from frame to frame,
// how much of the screen is lit, how much of what is lit is letters or digits, how far the biggest
// change of each beat falls from the beat's frame, and the music's loudness (EBU R128 by ffmpeg, on
// the MP3 as shipped), its range, true peak and the correlation of its left and right channels.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "show_format.h"

namespace {

namespace sf = show_format;

constexpr int kFramesPerBeat = 8;

// Sections that hold words on purpose; everywhere else a letter or digit is a picture drawn in
// letters, which reads as text rather than as what it draws. Block letters are drawn in '#', so
// of the words only plain text counts as letters.
struct Words {
    const char* section;
    const char* what;
};
constexpr Words kWords[] = {
    {"intro", "the title"},
    {"build-up", "the countdown"},
    {"climax", "the title in the star"},
    {"ending", "the credits and THE END"},
};

bool HoldsWords(const std::string& section) {
    return std::any_of(std::begin(kWords), std::end(kWords),
                       [&](const Words& w) { return section == w.section; });
}

struct Section {
    std::string name;
    int first_frame = 0, end_frame = 0;
    double start_s = 0, end_s = 0;
};

// Sections from the timeline: "name  first_bar bars start_s first_frame", closed by "end".
std::vector<Section> ReadTimeline(const std::string& path) {
    std::ifstream in(path);
    std::vector<Section> sections;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string w; fields >> w;) words.push_back(w);
        if (words.size() < 3) continue;
        Section s;
        s.first_frame = std::stoi(words.back());
        s.start_s = std::stod(words[words.size() - 2]);
        bool is_end = words[0] == "end";
        size_t name_words = words.size() - (is_end ? 3 : 4);
        for (size_t i = 0; i < name_words; ++i) s.name += (i ? " " : "") + words[i];
        if (!sections.empty()) {
            sections.back().end_frame = s.first_frame;
            sections.back().end_s = s.start_s;
        }
        if (!is_end) sections.push_back(s);
    }
    return sections;
}

std::vector<std::string> ReadPictures(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> pictures;
    for (size_t at = 0; at + sf::kFrameBytes <= text.size(); at += sf::kFrameBytes) {
        std::string picture;
        for (int row = 0; row < sf::kRows; ++row)
            picture.append(text, at + size_t(row) * sf::kLineBytes, sf::kColumns);
        pictures.push_back(picture);
    }
    return pictures;
}

int Changed(const std::string& a, const std::string& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

std::string Run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// The figure after `label` in ffmpeg's ebur128 summary, or NaN.
double SummaryValue(const std::string& summary, const std::string& label) {
    size_t at = summary.rfind("Summary:");
    if (at == std::string::npos) return NAN;
    at = summary.find(label, at);
    if (at == std::string::npos) return NAN;
    return std::strtod(summary.c_str() + at + label.size(), nullptr);
}

std::string Loudness(const std::string& mp3, double start, double end) {
    char filter[160];
    std::snprintf(filter, sizeof filter, "atrim=start=%.3f:end=%.3f,ebur128=peak=true", start, end);
    return Run("ffmpeg -hide_banner -nostats -i '" + mp3 + "' -af " + filter + " -f null - 2>&1");
}

std::vector<int16_t> DecodePcm(const std::string& mp3) {
    std::string bytes = Run("ffmpeg -hide_banner -v error -i '" + mp3 + "' -f s16le -ac 2 -ar " +
                            std::to_string(sf::kSampleRate) + " -");
    std::vector<int16_t> pcm(bytes.size() / 2);
    std::copy_n(bytes.data(), pcm.size() * 2, reinterpret_cast<char*>(pcm.data()));
    return pcm;
}

// Pearson correlation of left and right over a span of stereo sample frames.
double Correlation(const std::vector<int16_t>& pcm, size_t from, size_t to) {
    to = std::min(to, pcm.size() / 2);
    double ll = 0, rr = 0, lr = 0, l = 0, r = 0;
    size_t n = 0;
    for (size_t i = from; i < to; ++i, ++n) {
        double a = pcm[2 * i], b = pcm[2 * i + 1];
        ll += a * a, rr += b * b, lr += a * b, l += a, r += b;
    }
    if (n == 0) return NAN;
    double cov = lr / n - (l / n) * (r / n);
    double var = (ll / n - (l / n) * (l / n)) * (rr / n - (r / n) * (r / n));
    return var > 0 ? cov / std::sqrt(var) : NAN;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: show_stats FRAMES_TEXT MUSIC_MP3 TIMELINE\n");
        return 2;
    }
    const std::vector<std::string> pictures = ReadPictures(argv[1]);
    const std::string mp3 = argv[2];
    const std::vector<Section> sections = ReadTimeline(argv[3]);
    if (pictures.empty() || sections.empty()) {
        std::fprintf(stderr, "show_stats: no frames or no sections\n");
        return 1;
    }
    const std::vector<int16_t> pcm = DecodePcm(mp3);

    std::printf("%-16s %5s %8s %6s %8s %9s %7s %8s %6s\n", "section", "chars", "changed%", "lit%",
                "letters%", "beat_off", "on_beat", "LUFS", "corr");
    for (const Section& s : sections) {
        std::set<char> chars;
        double changed = 0, lit = 0, letters = 0;
        int frames = 0;
        for (int f = s.first_frame; f < s.end_frame && f < int(pictures.size()); ++f, ++frames) {
            const std::string& p = pictures[f];
            chars.insert(p.begin(), p.end());
            lit += std::count_if(p.begin(), p.end(), [](char c) { return c != ' '; });
            letters += std::count_if(p.begin(), p.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) != 0;
            });
            if (f > 0) changed += Changed(pictures[f - 1], p);
        }
        // Each beat's biggest change, looked for from half a beat before its frame to half a
        // beat after: how many frames it lands from the beat.
        double offset_sum = 0;
        int beats = 0, on_beat = 0;
        for (int beat_frame = s.first_frame; beat_frame < s.end_frame;
             beat_frame += kFramesPerBeat) {
            int best = 0, best_offset = 0;
            for (int d = -kFramesPerBeat / 2 + 1; d <= kFramesPerBeat / 2; ++d) {
                int f = beat_frame + d;
                if (f < 1 || f >= int(pictures.size())) continue;
                int c = Changed(pictures[f - 1], pictures[f]);
                if (c > best) best = c, best_offset = d;
            }
            if (best == 0) continue;
            offset_sum += std::abs(best_offset);
            on_beat += std::abs(best_offset) <= 1;
            ++beats;
        }
        const std::string loud = Loudness(mp3, s.start_s, s.end_s);
        const size_t from = size_t(s.start_s * sf::kSampleRate);
        const size_t to = size_t(s.end_s * sf::kSampleRate);
        std::printf("%-16s %5zu %8.1f %6.1f %7.1f%s %9.2f %6.0f%% %8.1f %6.2f\n", s.name.c_str(),
                    chars.size(), 100.0 * changed / frames / sf::kFrameCharacters,
                    100.0 * lit / frames / sf::kFrameCharacters, lit ? 100.0 * letters / lit : 0.0,
                    HoldsWords(s.name) ? "*" : " ", beats ? offset_sum / beats : NAN,
                    beats ? 100.0 * on_beat / beats : NAN, SummaryValue(loud, "I:"),
                    Correlation(pcm, from, to));
    }
    std::set<char> all;
    for (const std::string& p : pictures) all.insert(p.begin(), p.end());
    const std::string whole = Loudness(mp3, 0, double(sf::kPeriodSeconds));
    std::printf(
        "\nwhole show: %zu distinct characters; integrated %.1f LUFS, loudness range %.1f LU, "
        "true peak %.1f dBTP, left/right correlation %.2f\n",
        all.size(), SummaryValue(whole, "I:"), SummaryValue(whole, "LRA:"),
        SummaryValue(whole, "Peak:"), Correlation(pcm, 0, pcm.size() / 2));
    std::printf(
        "(beat_off: mean frames between each beat's frame and its biggest change; on_beat: "
        "beats whose biggest change is within one frame; letters%: lit cells that are letters or "
        "digits)\n");
    std::printf("* words on purpose:");
    for (const Words& w : kWords)
        std::printf(" %s (%s)%s", w.section, w.what, &w == std::end(kWords) - 1 ? "\n" : ",");
    return 0;
}
