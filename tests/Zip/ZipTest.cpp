#include <gtest/gtest.h>
#include <zip.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "../BufferBuiltins/BuiltinCalls.h"
#include "../IO/SandboxFixture.h"
#include "Files/Buffer/Buffer_Async.h"
#include "Files/Function/Function_Zip.h"
#include "Platform/JobManager.h"

namespace {

class ZipBuiltins : public SandboxFixture {
protected:
    void SetUp() override {
        SandboxFixture::SetUp();
        g_fSuppressErrors = 0;
        if (g_pJobMan == nullptr) {
            g_pJobMan = new JobManager();
            g_pJobMan->Init();
        }
    }
    void TearDown() override {
        Pump(0);
        for (ZubZipFile* zip : m_zips) {
            if (!zip->m_saving) zip->Free(false);
        }
        FreeAllBuffers();
        SandboxFixture::TearDown();
    }

    // Runs jobs and the async stage until `count` events arrived (5 s at most).
    static std::vector<AsyncEvent> Pump(size_t count) {
        std::vector<AsyncEvent> events;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            g_pJobMan->Process(10000);
            for (AsyncEvent& event : RunAsyncOnce()) events.push_back(std::move(event));
            if (count > 0 ? events.size() >= count : g_pHttpHead == nullptr) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return events;
    }

    RValue Create(std::initializer_list<RValue> args = {}) {
        RValue zip = Invoke(F_ZipCreate, args);
        m_zips.push_back(static_cast<ZubZipFile*>(zip.pObj));
        return zip;
    }
    static RValue Object(ZubZipFile* zip) {
        RValue value{};
        value.kind = VALUE_OBJECT;
        value.pObj = zip;
        return value;
    }
    ZubZipFile* Last() const { return m_zips.back(); }

    std::vector<ZubZipFile*> m_zips;
};

std::set<std::string> ArchiveNames(const std::string& path) {
    std::set<std::string> names;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) names.insert(zip_get_name(archive, i, 0));
    zip_close(archive);
    return names;
}

TEST_F(ZipBuiltins, ArgumentChecks) {
    Create({Real(12)});
    EXPECT_EQ(Last()->m_compressionLevel, 0) << "an out-of-range level reverts to 0";
    ZubZipFile* zip = Last();
    EXPECT_EQ(RaisedMessage([] { Call(F_ZipAddFile, {Real(5), Str("x"), Str("y")}); }),
              "zip_add_file() - first argument should be zip file object");
    EXPECT_EQ(RaisedMessage([=] { Call(F_ZipAddFile, {Object(zip), Str("x")}); }),
              "zip_add_file() - wrong number of arguments passed to function");
    EXPECT_EQ(RaisedMessage([=] { Call(F_ZipAddFile, {Object(zip), Str("x"), Real(1)}); }),
              "zip_add_file() - third argument should be path to source file");
    EXPECT_EQ(RaisedMessage([] { Call(F_ZipSave, {Real(1), Str("out.zip")}); }),
              "zip_save() - first argument should be zip file object");
}

TEST_F(ZipBuiltins, AnArchiveWithoutEntriesSavesNothing) {
    Create();
    EXPECT_EQ(CallReal(F_ZipSave, {Object(Last()), Str("empty.zip")}), -1.0);
    EXPECT_EQ(g_pHttpHead, nullptr) << "no event follows";
    EXPECT_FALSE(Last()->m_saving);
}

TEST_F(ZipBuiltins, SavedArchiveHoldsTheAddedFiles) {
    WriteText(m_save + "data/a.txt", "alpha");
    WriteText(m_game + "shipped.txt", "from the bundle");
    Create();
    ZubZipFile* zip = Last();
    Call(F_ZipAddFile, {Object(zip), Str("first/a.txt"), Str("data/a.txt")});
    Call(F_ZipAddFile, {Object(zip), Str("b.txt"), Str("shipped.txt")});
    const double id = CallReal(F_ZipSave, {Object(zip), Str("out/archive.zip")});
    ASSERT_GE(id, 0);
    EXPECT_EQ(RaisedMessage([=] { Call(F_ZipSave, {Object(zip), Str("again.zip")}); }),
              "zip_save() - can't trigger save as a save of the specified zip file is currently in progress");
    const std::vector<AsyncEvent> events = Pump(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].number, ASYNC_EVENT_SAVE_LOAD);
    EXPECT_EQ(events[0]["id"], std::to_string(int(id)));
    EXPECT_EQ(events[0]["status"], "0");
    EXPECT_EQ(ArchiveNames(m_save + "out/archive.zip"), (std::set<std::string>{"first/a.txt", "b.txt"}));
    EXPECT_FALSE(zip->m_saving);

    // After the event the archive saves again, reloading its files.
    WriteText(m_save + "data/a.txt", "changed");
    ASSERT_GE(CallReal(F_ZipSave, {Object(zip), Str("out/second.zip")}), 0);
    ASSERT_EQ(Pump(1).size(), 1u);
    EXPECT_EQ(ArchiveNames(m_save + "out/second.zip").size(), 2u);
}

TEST_F(ZipBuiltins, MissingOrOutsideSourcesFailTheSaveAndWriteNothing) {
    for (const char* source : {"missing.txt", "/etc/hostname"}) {
        WriteText(m_save + "ok.txt", "ok");
        Create();
        Call(F_ZipAddFile, {Object(Last()), Str("ok.txt"), Str("ok.txt")});
        Call(F_ZipAddFile, {Object(Last()), Str("x"), Str(source)});
        const double id = CallReal(F_ZipSave, {Object(Last()), Str("bad.zip")});
        ASSERT_GE(id, 0) << source;
        const std::vector<AsyncEvent> events = Pump(1);
        ASSERT_EQ(events.size(), 1u) << source;
        EXPECT_EQ(events[0]["id"], std::to_string(int(id)));
        EXPECT_EQ(events[0]["status"], "-1") << source;
        EXPECT_FALSE(std::filesystem::exists(m_save + "bad.zip")) << source;
        EXPECT_TRUE(Pump(0).empty()) << "one event per save";
    }
}

TEST_F(ZipBuiltins, SaveRefusedInsideABufferGroup) {
    Create();
    BufferAsyncGroupBegin("g");
    EXPECT_EQ(RaisedMessage([this] { Call(F_ZipSave, {Object(Last()), Str("g.zip")}); }),
              "zip_save() not supported within buffer_async_group_begin()/buffer_async_group_end() block");
    BufferAsync_Reset();
}

}  // namespace
