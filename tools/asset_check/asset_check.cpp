// asset_check --frames FILE --music FILE [--stamp FILE]
// Checks the show's assets before they are embedded; a fault stops the build with a message
// naming the file, the fault and its byte offset. An option per row of the media table, its
// role; the rule is what the row holds.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "asset_rules.h"
#include "media_table.h"

namespace {

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

using Rule = std::optional<AssetFault> (*)(std::string_view);

// The rule for what a medium holds; null when there is none.
Rule RuleFor(const std::string& holds) {
    if (holds == "frames-text") return CheckFramesText;
    if (holds == "mp3-track") return CheckMp3Stream;
    if (holds == "cell-colours") return CheckCellColours;
    return nullptr;
}

bool Check(const std::string& path, Rule rule) {
    std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        std::fprintf(stderr, "%s: error: cannot read the file\n", path.c_str());
        return false;
    }
    if (std::optional<AssetFault> fault = rule(*bytes)) {
        std::fprintf(stderr, "%s: error at byte offset %llu: %s\n", path.c_str(),
                     static_cast<unsigned long long>(fault->offset), fault->what.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    std::string usage = "usage: asset_check";
    for (const media_table::Medium& medium : media_table::kAll) {
        if (RuleFor(medium.holds) == nullptr) {
            std::fprintf(stderr, "asset_check: no rule for what the %s hold (%s)\n", medium.role,
                         medium.holds);
            return 2;
        }
        usage += std::string(medium.needed ? " --" : " [--") + medium.role +
                 (medium.needed ? " FILE" : " FILE]");
    }
    bool ok = true;
    std::string stamp;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const media_table::Medium* medium = nullptr;
        for (const media_table::Medium& m : media_table::kAll) {
            if (option == std::string("--") + m.role) medium = &m;
        }
        if (medium != nullptr) {
            ok = Check(argv[i + 1], RuleFor(medium->holds)) && ok;
        } else if (option == "--stamp") {
            stamp = argv[i + 1];
        } else {
            std::fprintf(stderr, "asset_check: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "%s [--stamp FILE]\n", usage.c_str());
        return 2;
    }
    if (!ok) return 1;
    if (!stamp.empty()) std::ofstream(stamp) << "checked\n";
    return 0;
}
