// Zip extraction into the save area, in both forms.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "../Rooms/SaveArea.h"
#include "Files/Run/Run_Events.h"
#include "Files/Run/Run_Zip.h"
#include "Files/Support/DS_Core.h"
#include "Files/Support/DS_Map.h"
#include "Platform/JobManager.h"
#include "Platform/Thread.h"

namespace {

struct Entry {
    std::string name;
    std::string bytes;
    uint32_t mode = 0;  // Unix permission bits, 0 for none
};

void MakeZip(const std::string& path, const std::vector<Entry>& entries) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const Entry& entry : entries) {
        if (!entry.name.empty() && entry.name.back() == '/') {
            ASSERT_GE(zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_RAW), 0);
            continue;
        }
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << entry.name;
        if (entry.mode != 0)
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             (0100000u | entry.mode) << 16);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The async events queued so far: (number, id, status); the records are
// taken off the request list.
std::vector<std::tuple<int, int, int>> TakeEvents() {
    std::vector<std::tuple<int, int, int>> events;
    Mutex* mutex = HttpMutex();
    mutex->Lock();
    while (HttpRequestRecord* record = g_pHttpHead) {
        g_pHttpHead = record->m_pNext;
        int32_t map = -1;
        const int number = record->m_pProcess(record, record->m_pData, &map);
        CDS_Map* values = themaps.GetAs<CDS_Map>(map);
        int id = 0, status = 0;
        for (MapStore* store = values->FindFirst(); store != nullptr; store = values->FindNext(&store->k)) {
            const std::string key = store->k.pRefString->get();
            (key == "id" ? id : status) = static_cast<int>(store->v.val);
        }
        events.emplace_back(number, id, status);
        themaps.Destroy(map);
        if (record->m_pCleanup != nullptr) record->m_pCleanup(record);
        delete record;
    }
    mutex->Unlock();
    return events;
}

class Zip : public ::testing::Test {
protected:
    void SetUp() override {
        m_area.Open();
        m_folder = SaveArea::SavePath("out");
        m_archive = SaveArea::SavePath("pack.zip");
        std::filesystem::create_directories(SaveArea::SavePath(""));
    }
    void TearDown() override {
        if (g_pJobMan == &m_jobs) {
            m_jobs.Terminate();
            g_pJobMan = nullptr;
        }
        TakeEvents();
        m_area.Close();
    }

    std::vector<std::tuple<int, int, int>> WaitForEvents(size_t count) {
        std::vector<std::tuple<int, int, int>> events;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (events.size() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            for (auto& event : TakeEvents()) events.push_back(event);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (auto& event : TakeEvents()) events.push_back(event);
        return events;
    }

    void StartJobs() {
        m_jobs.Init(4);
        g_pJobMan = &m_jobs;
    }

    SaveArea m_area;
    JobManager m_jobs;
    std::string m_folder, m_archive;
};

TEST(ZipPaths, StayInsideTheFolder) {
    const std::pair<const char*, bool> cases[] = {
        {"/save/out/a.txt", true},    {"/SAVE/OUT/a.txt", true},   {"/save/out/x/../y", false},
        {"/save/out/..\\..\\y", false}, {"/save/outside/a", false}, {"/save/out", false},
        {"/save/out/", true},
    };
    for (const auto& [path, valid] : cases) EXPECT_EQ(isValidPath("/save/out", path), valid) << path;
}

TEST_F(Zip, WritesNestedEntriesAndSkipsThoseLeavingTheFolder) {
    MakeZip(m_archive, {{"top.txt", "top", 0640},
                        {"sub/deep/file.txt", "deep"},
                        {"../escape.txt", "no"},
                        {"sub/../../escape2.txt", "no"},
                        {"/abs.txt", "no"},
                        {"empty.txt", ""},
                        {"folder/", ""},
                        {"Case.txt", "upper"},
                        {"case.txt", "lower"}});
    char names[4][64] = {};
    EXPECT_EQ(Command_Unzip(m_archive.c_str(), m_folder.c_str(), 4, 64, &names[0][0]), 9);
    EXPECT_EQ(Read(m_folder + "/top.txt"), "top");
    EXPECT_EQ(Read(m_folder + "/sub/deep/file.txt"), "deep");
    EXPECT_EQ(Read(m_folder + "/Case.txt"), "upper") << "entries are read by index, not by name";
    EXPECT_EQ(Read(m_folder + "/case.txt"), "lower");
    struct stat info{};
    ASSERT_EQ(stat((m_folder + "/top.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_FALSE(std::filesystem::exists(m_folder + "/empty.txt")) << "a size-0 entry writes nothing";
    EXPECT_FALSE(std::filesystem::exists(SaveArea::SavePath("escape.txt")));
    EXPECT_FALSE(std::filesystem::exists(SaveArea::SavePath("escape2.txt")));
    EXPECT_FALSE(std::filesystem::exists("/abs.txt"));
    EXPECT_EQ(std::string(names[0]), m_folder + "/top.txt");
    EXPECT_EQ(std::string(names[1]), m_folder + "/sub/deep/file.txt");
    EXPECT_EQ(std::string(names[2]), "") << "a refused entry leaves its name slot";
}

TEST_F(Zip, MissingArchiveGivesZero) {
    EXPECT_EQ(Command_Unzip((m_archive + ".missing").c_str(), m_folder.c_str(), 0, 0, nullptr), 0);
}

TEST_F(Zip, AsyncPostsOneEventAfterTheLastFile) {
    StartJobs();
    MakeZip(m_archive, {{"a.txt", "1"}, {"b/b.txt", "22"}, {"c.txt", "333"}});
    const int32_t id = Command_Unzip_Async(m_archive.c_str(), m_folder.c_str());
    ASSERT_GE(id, 0);
    const auto events = WaitForEvents(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::make_tuple(ASYNC_SAVE_LOAD, id, 0));
    EXPECT_EQ(Read(m_folder + "/c.txt"), "333") << "every file is written before the event";
    EXPECT_EQ(Read(m_folder + "/b/b.txt"), "22");
}

TEST_F(Zip, AsyncFailuresAndEmptyArchivesStillPostTheirEvent) {
    StartJobs();
    const int32_t missing = Command_Unzip_Async((m_archive + ".missing").c_str(), m_folder.c_str());
    MakeZip(m_archive, {{"../x", "no"}, {"empty", ""}});
    const int32_t empty = Command_Unzip_Async(m_archive.c_str(), m_folder.c_str());
    auto events = WaitForEvents(2);
    std::sort(events.begin(), events.end());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NE(std::find(events.begin(), events.end(), std::make_tuple(ASYNC_SAVE_LOAD, missing, -1)), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), std::make_tuple(ASYNC_SAVE_LOAD, empty, 0)), events.end())
        << "an archive with nothing to write still ends its request";
}

}  // namespace
