// The Release programs carry no debug sections (the toolchain's run-time libraries bring about
// 150 KB of them): objdump lists each program's sections.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "windows_builds.h"

namespace {

// Gives objdump's section table as text. The single quotes keep a path with spaces as one shell
// argument, and the result is empty if the pipe cannot be opened.
std::string SectionHeaders(const std::string& program) {
    std::string out;
    FILE* pipe = popen((std::string(OBJDUMP) + " -h '" + program + "'").c_str(), "r");
    if (pipe == nullptr) return out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    pclose(pipe);
    return out;
}

TEST(ReleaseSections, NoProgramCarriesDebugSections) {
    for (const windows::Build* build : {&windows::kX86, &windows::kX64}) {
        for (const char* name : {"starshow", "starshow_fixture5"}) {
            const std::string program = windows::Program(*build, name);
            ASSERT_TRUE(std::filesystem::exists(program)) << program;
            const std::string headers = SectionHeaders(program);
            // An empty listing would pass the .debug check below, so .text must be found first to
            // show that objdump read the program.
            EXPECT_NE(headers.find(".text"), std::string::npos) << program << ": " << headers;
            // Matching the bare prefix covers each section whose name starts with it, such as
            // .debug_info and .debug_line.
            EXPECT_EQ(headers.find(".debug"), std::string::npos) << program << ": " << headers;
        }
    }
}

}  // namespace
