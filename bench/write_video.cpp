// write_video FRAMES MUSIC SCALE OUT: the show's video writer alone, as bench/share_video times
// it. Prints the writer's own peak memory (kB), ffmpeg's not included.
#include <cstdio>
#include <fstream>
#include <string>

#include "fault.h"
#include "leftovers.h"
#include "video_writer.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: write_video FRAMES MUSIC SCALE OUT\n");
        return 2;
    }
    makeshow::CatchStopSignals();
    try {
        makeshow::WriteVideo(argv[1], argv[2], std::stoi(argv[3]), argv[4]);
    } catch (const makeshow::Fault& fault) {
        std::fprintf(stderr, "write_video: %s\n", fault.what());
        return 1;
    }
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) std::printf("%ld\n", std::stol(line.substr(6)));
    }
    return 0;
}
