#include <gtest/gtest.h>

#include "Files/Code/Code_Error.h"

TEST(ZubError, RaisesTheFormattedMessage) {
    try {
        ZubError("bad value %d", 7);
        FAIL() << "ZubError returned";
    } catch (const ZubErrorException& e) {
        EXPECT_STREQ(e.what(), "bad value 7");
    }
}
