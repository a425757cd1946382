// A private X server (Xvfb) for the tests that open a real window. The
// server is started once for the program and stopped at its end.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

// The display's name (":N"), or null when Xvfb is not installed.
const char* XvfbDisplayName();

struct ScreenPixel {
    int red, green, blue;
    bool operator==(const ScreenPixel&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const ScreenPixel& p)
    {
        return out << "(" << p.red << ", " << p.green << ", " << p.blue << ")";
    }
};
// One pixel of the X screen as a screenshot (xwd -root) shows it; -1s when
// the screenshot cannot be taken or read.
ScreenPixel ScreenshotPixel(int x, int y);

// Skips the test when Xvfb is not installed.
#define REQUIRE_XVFB()                                                                \
    do {                                                                              \
        if (XvfbDisplayName() == nullptr) GTEST_SKIP() << "Xvfb is not installed"; \
    } while (false)
