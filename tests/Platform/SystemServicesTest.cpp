#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
