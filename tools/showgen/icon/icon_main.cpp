// Builds the show's .ico from its pixel-art description.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "icon/icon_art.h"

// Parses and encodes the whole drawing before opening the output, so a mistake in the description
// leaves an existing icon untouched. Returns 2 for wrong arguments and 1 for a failure.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: showgen_icon icon.txt OUT.ico\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "showgen_icon: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        std::vector<uint8_t> ico = showgen::EncodeIco(showgen::ParseIconArt(text));
        std::ofstream out(argv[2], std::ios::binary);
        out.write(reinterpret_cast<const char*>(ico.data()),
                  static_cast<std::streamsize>(ico.size()));
        // A failed open sets the same stream state as a failed write, so both are caught here.
        if (!out) {
            std::cerr << "showgen_icon: cannot write " << argv[2] << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "showgen_icon: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
