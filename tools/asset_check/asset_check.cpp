// asset_check --frames FILE --music FILE [--stamp FILE]
// Checks the show's assets before they are embedded; a fault stops the build with a message
// naming the file, the fault and its byte offset.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "asset_rules.h"

namespace {

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

bool Check(const std::string& path, std::optional<AssetFault> (*rule)(std::string_view)) {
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
    bool ok = true;
    std::string stamp;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--frames") {
            ok = Check(argv[i + 1], CheckFramesText) && ok;
        } else if (option == "--music") {
            ok = Check(argv[i + 1], CheckMp3Stream) && ok;
        } else if (option == "--stamp") {
            stamp = argv[i + 1];
        } else {
            std::fprintf(stderr, "asset_check: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: asset_check --frames FILE --music FILE [--stamp FILE]\n");
        return 2;
    }
    if (!ok) return 1;
    if (!stamp.empty()) std::ofstream(stamp) << "checked\n";
    return 0;
}
