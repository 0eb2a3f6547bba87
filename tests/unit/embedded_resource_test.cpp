// Looking up the media embedded in the test program itself.

#include "embedded_resource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string FileBytes(const char* path) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Lookup {
    const char* type;
    unsigned id;
    const char* file;  // null when the lookup must find nothing
};

class EmbeddedResourceLookup : public testing::TestWithParam<Lookup> {};

TEST_P(EmbeddedResourceLookup, GivesTheBytesInPlaceOrTheEmptyView) {
    const Lookup& c = GetParam();
    const EmbeddedResource r = LoadEmbeddedResource(c.type, c.id);
    if (c.file == nullptr) {
        EXPECT_EQ(r.data, nullptr);
        EXPECT_EQ(r.size, 0u);
        return;
    }
    const std::string expected = FileBytes(c.file);
    // The sizes must agree before the bytes are compared, since r.size decides how many are read
    // from r.data.
    ASSERT_EQ(r.size, expected.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data), r.size), expected);
    // Read in place: the same address every time, never a copy.
    EXPECT_EQ(LoadEmbeddedResource(c.type, c.id).data, r.data);
}

// The type matches in upper or lower case but only as a whole, so "tx" finds nothing. Type and id
// must also belong together: "txt" has 102 and "mp3" has 103, and swapping them finds nothing.
INSTANTIATE_TEST_SUITE_P(Cases, EmbeddedResourceLookup,
                         testing::Values(Lookup{"txt", 102, FIXTURE_FRAMES},
                                         Lookup{"TXT", 102, FIXTURE_FRAMES},
                                         Lookup{"tXt", 102, FIXTURE_FRAMES},
                                         Lookup{"mp3", 103, FIXTURE_MUSIC},
                                         Lookup{"txt", 103, nullptr}, Lookup{"mp3", 102, nullptr},
                                         Lookup{"txt", 999, nullptr}, Lookup{"wav", 103, nullptr},
                                         Lookup{"tx", 102, nullptr}, Lookup{"", 102, nullptr}),
                         [](const auto& info) {
                             // An empty type is spelled out as "none", giving Type_none_102. The
                             // type's case is kept, so "txt" and "TXT" with the same id still get
                             // different names.
                             return "Type_" +
                                    std::string(*info.param.type ? info.param.type : "none") + "_" +
                                    std::to_string(info.param.id);
                         });

}  // namespace
