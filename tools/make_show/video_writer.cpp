#include "video_writer.h"

#include "fault.h"

namespace makeshow {

void WriteVideo(const std::string&, const std::string&, int, const std::string&) {
    throw Fault("--video: not built yet");
}

}  // namespace makeshow
