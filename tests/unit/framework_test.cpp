// The framework's initialisation needs an application object, a module and a command line.

#include <gtest/gtest.h>

#include <optional>

#include "afx.h"

namespace {

// Each flag says whether that requirement is supplied; a missing module or command line is passed
// as null, a missing application is never constructed.
struct InitCase {
    const char* name;
    bool with_app;
    bool with_module;
    bool with_command_line;
    BOOL expected;
};

class FrameworkInit : public testing::TestWithParam<InitCase> {};

TEST_P(FrameworkInit, SucceedsOnlyWithEverythingItNeeds) {
    const InitCase& c = GetParam();
    // Constructing the object is what registers it, so an empty optional stands for a program
    // without one. It is destroyed at the end of each case, leaving nothing registered for the
    // next.
    std::optional<CWinApp> app;
    if (c.with_app) app.emplace();
    char command_line[] = "starshow.exe";
    const BOOL result = AfxWinInit(c.with_module ? GetModuleHandleA(nullptr) : nullptr, nullptr,
                                   c.with_command_line ? command_line : nullptr, 0);
    EXPECT_EQ(result, c.expected);
    // Looked at only after success: in the case without an application AfxGetApp() has no object
    // to read from.
    if (result) {
        EXPECT_EQ(AfxGetApp()->m_hInstance, GetModuleHandleA(nullptr));
        EXPECT_STREQ(AfxGetApp()->m_lpCmdLine, command_line);
    }
}

// Each failing case takes away exactly one requirement, so its FALSE can come only from that one.
INSTANTIATE_TEST_SUITE_P(Cases, FrameworkInit,
                         testing::Values(InitCase{"Everything", true, true, true, TRUE},
                                         InitCase{"NoApplication", false, true, true, FALSE},
                                         InitCase{"NoModule", true, false, true, FALSE},
                                         InitCase{"NoCommandLine", true, true, false, FALSE}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Framework, ApplicationObjectExistsOnlyWhileItLives) {
    EXPECT_EQ(AfxGetApp(), nullptr);
    {
        // The inner block ends the object's life before the last check, which shows that the
        // destructor withdraws the pointer.
        CWinApp app;
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_EQ(app.m_pszAppName, nullptr);
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST(Framework, CommandLineAndModuleOfThisProcess) {
    // Stops the test on null, since the next line builds a std::string from the pointer.
    ASSERT_NE(GetCommandLineA(), nullptr);
    EXPECT_NE(std::string(GetCommandLineA()).find("unit_tests"), std::string::npos);
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    // A null name means the running program itself; a name that is not loaded gives null.
    EXPECT_EQ(GetModuleHandleA("other.dll"), nullptr);
}

// Covers both forms of append, by character and by string: five characters added twice make 10.
// Emptying must leave a readable empty string, not a null pointer.
TEST(Framework, StringGrowsAndEmpties) {
    CString line;
    for (char ch : std::string("stars")) line += ch;
    CString frame;
    frame += line;
    frame += line;
    EXPECT_STREQ(static_cast<LPCSTR>(frame), "starsstars");
    EXPECT_EQ(frame.GetLength(), 10);
    frame.Empty();
    EXPECT_STREQ(static_cast<LPCSTR>(frame), "");
    EXPECT_EQ(frame.GetLength(), 0);
}

}  // namespace
