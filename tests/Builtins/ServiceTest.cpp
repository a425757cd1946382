#include <string>

#include "Files/Code/Code_Error.h"
#include "Files/Function/Zarn_Functions.h"
#include "Files/Support/DS_Core.h"
#include "Files/Support/DS_Map.h"
#include "StringFixture.h"

class ServiceTest : public StringFixture {
protected:
    void SetUp() override {
        StringFixture::SetUp();
        g_DeviceWidth = 1001;
        g_DeviceHeight = 501;
        for (SVirtualKeyDef& key : g_pVirtualKeys) key = SVirtualKeyDef{};
    }

    std::string ErrorOf(TRoutine routine, std::vector<ZubRValue> args) {
        try {
            Call(routine, std::move(args));
        } catch (const ZubErrorException& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(ServiceTest, GUISizeFollowsSettingsAndScales) {
    Call(F_DisplaySetGUISize, {N(640), N(360)});
    EXPECT_EQ(Real(F_DisplayGetGUIWidth, {}), 640);
    EXPECT_EQ(Real(F_DisplayGetGUIHeight, {}), 360);
    Call(F_DisplaySetGUIMaximise, {N(2), N(2)});
    EXPECT_EQ(Real(F_DisplayGetGUIWidth, {}), 500);
    Call(F_DisplaySetGUIMaximise, {N(-1), N(-1)});
    EXPECT_EQ(g_GUI_X_Scale, 1.0f);
    Call(F_DisplaySetGUIMaximise, {N(-1), N(2)});
    EXPECT_EQ(g_GUI_X_Scale, -1.0f);
    Call(F_DisplaySetGUIMaximise, {N(0)});
    EXPECT_EQ(Real(F_DisplayGetGUIWidth, {}), 1001);
}

TEST_F(ServiceTest, MouseOutsideTheDevicesReadsZeroOrUndefined) {
    g_MousePosX[3] = 7;
    g_MousePosY[3] = 9;
    EXPECT_EQ(Real(F_DeviceMouseRawX, {N(3)}), 7);
    EXPECT_EQ(Real(F_DeviceMouseRawX, {N(10)}), 0);
    EXPECT_EQ(Real(F_DeviceMouseYToGUI, {N(3)}), 9);
    EXPECT_EQ(Call(F_DeviceMouseXToGUI, {N(10)}).Kind(), VALUE_UNDEFINED);
}

TEST_F(ServiceTest, HashesEncodeTheirInput) {
    const std::string empty = "d41d8cd98f00b204e9800998ecf8427e";
    EXPECT_EQ(Text(F_MD5StringUTF8, {S("")}), empty);
    EXPECT_EQ(Text(F_MD5StringUnicode, {S("")}), empty);
    EXPECT_EQ(Text(F_MD5StringUTF8, {S("\xC3\xA9")}), MD5Hex("\xC3\xA9", 2));
    EXPECT_EQ(Text(F_MD5StringUnicode, {S("\xC3\xA9")}), MD5Hex("\xE9\x00", 2));
    EXPECT_EQ(Text(F_SHA1StringUTF8, {S("abc")}), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Text(F_SHA1StringUnicode, {S("\xF0\x9F\x98\x80")}), SHA1Hex("\x00\xF6\x01\x00", 4));
}

TEST_F(ServiceTest, FileHashesOfMissingOrEscapingNamesAreEmpty) {
    EXPECT_EQ(Text(F_MD5File, {S("no_such_file.bin")}), "");
    EXPECT_EQ(Text(F_SHA1File, {S("../../etc/passwd")}), "");
}

TEST_F(ServiceTest, Base64RoundTrip) {
    EXPECT_EQ(Text(F_Base64Encode, {S("hello")}), "aGVsbG8=");
    EXPECT_EQ(Text(F_Base64Decode, {S("aGVsbG8=")}), "hello");
    EXPECT_EQ(Text(F_Base64Decode, {S("aGV*sbG8=")}), "he");
}

TEST_F(ServiceTest, UrlOpenRefusesScriptAndFileSchemes) {
    EXPECT_EQ(ErrorOf(F_UrlOpen, {S("JavaScript:x")}), "Requested URI protocol is not supported.");
    EXPECT_EQ(ErrorOf(F_UrlOpen, {S("FILE:/etc/passwd")}), "Requested URI protocol is not supported.");
    EXPECT_EQ(ErrorOf(F_UrlOpen, {S("c:missing.txt")}),
              "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or included "
              "file.");
    EXPECT_EQ(ErrorOf(F_UrlOpen, {N(1)}), "Illegal argument type");
    EXPECT_EQ(ErrorOf(F_UrlOpenExt, {}), "Illegal argument count");
    EXPECT_EQ(Real(F_UrlOpen, {S("https://example.com")}), 0);
    EXPECT_TRUE(IsOpenableURL("HTTPS://example.com"));
    EXPECT_TRUE(IsOpenableURL("mailto:a@b.c"));
    EXPECT_FALSE(IsOpenableURL("ftp://example.com"));
    EXPECT_FALSE(IsOpenableURL("x-scheme:run"));
}

TEST_F(ServiceTest, NetworkModeOutOfRangeRaisesAndIsFalse) {
    EXPECT_EQ(ErrorOf(F_OsIsNetworkConnected, {N(4)}),
              "os_is_network_connected called with unsupported attempt_connection parameter (4)\n");
    const ZubRValue result = Call(F_OsIsNetworkConnected, {N(0)});
    EXPECT_EQ(result.Kind(), VALUE_BOOL);
    EXPECT_FALSE(BOOL_RValue(&result));
}

TEST_F(ServiceTest, VirtualKeysFillSlotsAndCheckHandles) {
    for (int i = 0; i < g_NumSoftwareKeys; ++i) EXPECT_EQ(Real(F_VirtualKeyAdd, {N(1), N(2), N(3), N(4), N(65)}), i + 1);
    EXPECT_EQ(Real(F_VirtualKeyAdd, {N(1), N(2), N(3), N(4), N(65)}), -1);
    EXPECT_EQ(g_pVirtualKeys[0].right, 4);
    EXPECT_EQ(g_pVirtualKeys[0].bottom, 6);
    Call(F_VirtualKeyShow, {N(1)});
    EXPECT_EQ(g_pVirtualKeys[0].flags, 3);
    Call(F_VirtualKeyHide, {N(1)});
    EXPECT_EQ(g_pVirtualKeys[0].flags, 1);
    Call(F_VirtualKeyDelete, {N(1)});
    EXPECT_EQ(Real(F_VirtualKeyAdd, {N(0), N(0), N(1), N(1), N(66)}), 1);
    EXPECT_EQ(ErrorOf(F_VirtualKeyShow, {N(0)}), "Illegal virtual key handle");
    EXPECT_EQ(ErrorOf(F_VirtualKeyHide, {N(g_NumSoftwareKeys + 1)}), "Illegal virtual key handle");
}

TEST_F(ServiceTest, InfoMapHoldsNoDeviceIdentifier) {
    const ZubRValue handle = Call(F_OsGetInfo, {});
    ASSERT_EQ(handle.Kind(), VALUE_REF);
    EXPECT_EQ(static_cast<uint32_t>(handle.v64 >> 32), static_cast<uint32_t>(REF_DS_MAP));
    CDS_Map* map = static_cast<CDS_Map*>(themaps.Get(static_cast<int32_t>(handle.v64 & 0xFFFFFFFF)));
    ASSERT_NE(map, nullptr);
    ZubRValue key = S("is64bit");
    ASSERT_NE(map->Find(&key), nullptr);
    EXPECT_EQ(REAL_RValue_Ex(&map->Find(&key)->v), 1.0);
    key = S("gl_vendor_string");
    EXPECT_NE(map->Find(&key), nullptr);
    key = S("udid");
    EXPECT_EQ(map->Find(&key), nullptr);
    FreeAllDataStructures();
}

TEST(ServiceLocale, LanguageAndRegionComeFromTheLocaleName) {
    struct Case {
        const char* locale;
        const char* language;
        const char* region;
    };
    for (const Case& c : {Case{"en_GB.UTF-8", "en", "GB"}, Case{"fr_ca", "fr", "CA"}, Case{"de", "de", ""},
                          Case{"C.UTF-8", "en", ""}, Case{"", "en", ""}, Case{"pt_", "pt", ""}, Case{"POSIX", "en", ""}}) {
        EXPECT_EQ(LocaleLanguage(c.locale), c.language) << c.locale;
        EXPECT_EQ(LocaleRegion(c.locale), c.region) << c.locale;
    }
}
