#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Files/Code/Code_String.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Zarn_Functions.h"
#include "Platform/Console.h"

namespace {

std::string g_output;
void Capture(const char* text) { g_output += text; }

TEST(SystemServices, RefusedUrlsAreReportedAndNotOpened) {
    g_output.clear();
    g_pOutputFunc = Capture;
    g_fInhibitDefaultOutput = true;
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm"}) EXPECT_EQ(OpenURL(url), 0) << url;
    g_pOutputFunc = nullptr;
    g_fInhibitDefaultOutput = false;
    EXPECT_NE(g_output.find("url_open refused \"file:///etc/passwd\""), std::string::npos) << g_output;
}

TEST(SystemServices, ClipboardRoundTrips) {
    RValue args[1]{};
    ZubCreateString(&args[0], "copied \xE2\x9C\x93 text");
    RValue result{};
    F_ClipboardSetText(result, nullptr, nullptr, 1, args);
    EXPECT_EQ(result.val, 0.0);
    F_ClipboardHasText(result, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(result.kind, VALUE_BOOL);
    EXPECT_EQ(result.val, 1.0);
    F_ClipboardGetText(result, nullptr, nullptr, 0, nullptr);
    ASSERT_EQ(result.kind, VALUE_STRING);
    EXPECT_STREQ(result.pRefString->get(), "copied \xE2\x9C\x93 text");
    FREE_RValue(&result);
    FREE_RValue(&args[0]);
}

}  // namespace
