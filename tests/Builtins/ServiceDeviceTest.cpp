#include <gtest/gtest.h>

#include <string>

#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Array.h"
#include "Files/Function/Zarn_Functions.h"
#include "Files/Runner/Runner_Main.h"
#include "Files/Support/DS_Core.h"
#include "Files/Support/DS_Map.h"
#include "StringFixture.h"

class ServiceDeviceTest : public StringFixture {
protected:
    void SetUp() override {
        StringFixture::SetUp();
        g_HTTP_ID = 41;
        m_debugMode = g_DebugMode;
    }

    void TearDown() override {
        g_fDoWallpaper = false;
        SetDebugMode(m_debugMode);
        g_AppSurfaceEnabled = true;
        g_HTTP_ID = 0;
        g_ApplicationWidth = g_ApplicationHeight = 0;
        FreeAllDataStructures();
        StringFixture::TearDown();
    }

    std::string ErrorOf(TRoutine routine, std::vector<ZubRValue> args) {
        try {
            Call(routine, std::move(args));
        } catch (const ZubErrorException& e) {
            return e.what();
        }
        return "";
    }

    bool m_debugMode = true;

    static std::string MapText(CDS_Map* map, const char* key) {
        ZubRValue name;
        ZubCreateString(&name, key);
        MapStore* entry = map->Find(&name);
        if (entry == nullptr) return "<missing>";
        return entry->v.Kind() == VALUE_STRING ? ZubGetString(&entry->v, 0) : "<number>";
    }
};

TEST_F(ServiceDeviceTest, CloudRequestsAnswerTheNextRequestId) {
    EXPECT_EQ(Real(F_Zarn_CloudStringSave, {S("data"), S("desc")}), 41);
    EXPECT_EQ(Real(F_Zarn_CloudStringSave, {N(5), S("desc")}), 41);
    EXPECT_EQ(Real(F_Zarn_CloudSynchronise, {}), 41);
    EXPECT_NE(ErrorOf(F_Zarn_CloudStringSave, {S("data")}).find("Illegal argument count"), std::string::npos);
    EXPECT_NE(ErrorOf(F_Zarn_CloudFileSave, {N(1), N(2)}).find("Illegal argument type"), std::string::npos);
}

TEST_F(ServiceDeviceTest, CloudSaveOfAMissingFileOnlyReports) {
    ZubRValue result;
    const std::string out = Output([&] { result = Call(F_Zarn_CloudFileSave, {S("no_such_file.txt"), S("d")}); });
    EXPECT_EQ(out, "ERROR!!! :: Failed to open file: no_such_file.txt\n");
    EXPECT_EQ(result.val, 0);
}

TEST_F(ServiceDeviceTest, CloudCompletionSplitsTheDownloadByStatus) {
    char buffer[] = "descRESULT";
    HTTP_REQ_CONTEXT done{buffer, 9, 0, 10, 4};
    int index = -1;
    std::string out = Output([&] { EXPECT_EQ(CloudFuncAsync(&done, nullptr, &index), ASYNC_EVENT_CLOUD); });
    EXPECT_EQ(out, "CloudFuncAsync. nDownloadBufferSize: 10. nDownloadOffset: 4. Buffer: descRESULT.\n");
    CDS_Map* map = static_cast<CDS_Map*>(themaps.Get(index));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(MapText(map, "description"), "desc");
    EXPECT_EQ(MapText(map, "resultString"), "RESULT");
    EXPECT_EQ(MapText(map, "errorString"), "<number>");

    HTTP_REQ_CONTEXT failed{buffer, 9, -1, 10, 4};
    Output([&] { CloudFuncAsync(&failed, nullptr, &index); });
    map = static_cast<CDS_Map*>(themaps.Get(index));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(MapText(map, "errorString"), "RESULT");
    EXPECT_EQ(MapText(map, "resultString"), "<number>");
    EXPECT_EQ(MapText(map, "description"), "<number>");
}

TEST_F(ServiceDeviceTest, ReleaseModeSwitchesDebugUnlessWallpaper) {
    Call(F_KezReleaseMode, {N(0.4)});
    EXPECT_TRUE(g_DebugMode);
    Call(F_KezReleaseMode, {N(0.5)});
    EXPECT_FALSE(g_DebugMode);
    g_fDoWallpaper = true;
    Call(F_KezReleaseMode, {N(0)});
    EXPECT_FALSE(g_DebugMode);
}

TEST_F(ServiceDeviceTest, SurfaceEnableRemembersTheSizeOnlyWhileEnabled) {
    g_ApplicationWidth = 320;
    g_ApplicationHeight = 200;
    Call(F_AppSurfaceEnable, {N(0)});
    EXPECT_EQ(Real(F_AppSurfaceIsEnabled, {}), 0);
    EXPECT_EQ(g_OldApplicationWidth, 320);
    g_ApplicationWidth = 640;
    Call(F_AppSurfaceEnable, {N(1)});
    EXPECT_EQ(g_OldApplicationWidth, 320);
    EXPECT_EQ(g_OldApplicationHeight, 200);
    EXPECT_EQ(Real(F_AppSurfaceIsEnabled, {}), 1);
}

TEST_F(ServiceDeviceTest, VideoDrawWithoutAVideoGivesReadinessAndNoSurfaces) {
    const ZubRValue result = Call(F_video_draw, {});
    ASSERT_EQ(result.Kind(), VALUE_ARRAY);
    ASSERT_EQ(ArrayGetLength(&result), 3);
    const RValue* items = result.pArray->m_Array;
    EXPECT_EQ(items[0].val, VIDEO_NOT_OPEN);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(items[i].Kind(), VALUE_REF);
        EXPECT_EQ(static_cast<uint64_t>(items[i].v64), 0x08000004FFFFFFFFull);
    }
}

TEST_F(ServiceDeviceTest, ConfigAndPositionFollowTheirSources) {
    EXPECT_EQ(Text(F_Zarn_GetConfig, {}), "Default");
    g_DeviceWidth = 1024;
    g_DeviceHeight = 768;
    const ZubRValue position = Call(F_ApplicationGetPos, {});
    ASSERT_EQ(ArrayGetLength(&position), 4);
    EXPECT_EQ(position.pArray->m_Array[2].val, 1024);
    EXPECT_EQ(position.pArray->m_Array[3].val, 768);
}

TEST(ZubStrBuilderZubTest, OutputThatExactlyFillsTheRoomGrowsOnceAndKeepsEveryCharacter) {
    ZubStrBuilderZub builder("abcdefghij");
    EXPECT_EQ(builder.capacity, 16);
    const std::string fill(28, 'x');
    builder.AddFormat("%s", fill.c_str());
    EXPECT_EQ(builder.capacity, 145);
    EXPECT_EQ(builder.length, 38);
    EXPECT_EQ(std::string(builder.data), "abcdefghij" + fill);
    builder.AddFormat("\"%s\":\"%d\",", "k", 7);
    EXPECT_EQ(std::string(builder.data + 38), "\"k\":\"7\",");
}

TEST_F(ServiceDeviceTest, MaximisedGUIHeightFollowsTheWindowHeight) {
    g_DeviceWidth = 1000;
    g_DeviceHeight = 500;
    Call(F_DisplaySetGUIMaximise, {N(2), N(4)});
    EXPECT_EQ(Real(F_DisplayGetGUIWidth, {}), 500);
    EXPECT_EQ(Real(F_DisplayGetGUIHeight, {}), 125);
    Call(F_DisplaySetGUISize, {N(-1), N(-1)});
}
