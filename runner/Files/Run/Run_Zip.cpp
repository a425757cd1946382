#include "Files/Run/Run_Zip.h"

#include <sys/stat.h>
#include <zip.h>

#include <atomic>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "Files/IO/LoadSave.h"
#include "Files/Run/Run_Async.h"
#include "Files/Support/DS_Map.h"
#include "Platform/Console.h"
#include "Platform/JobManager.h"

namespace {

constexpr size_t MAX_ENTRY_PATH = 1023;

std::atomic<int32_t> s_nextUnzipId{0x40000000};

// The entry's Unix mode bits (permissions only), 0 when it carries none.
uint32_t EntryMode(zip_t* archive, zip_uint64_t index, bool& isLink) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    isLink = false;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return 0;
    isLink = system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
    return (attributes >> 16) & 0777;
}

// Refuses names that leave the folder: "..", absolute names and links.
bool AcceptedEntry(const char* folder, const char* name, const std::string& path, bool isLink) {
    const bool absolute = name[0] == '/' || name[0] == '\\';
    const bool parent = std::strcmp(name, "..") == 0 || std::strncmp(name, "../", 3) == 0 ||
                        std::strstr(name, "/..") != nullptr;
    if (absolute || parent || isLink || path.size() > MAX_ENTRY_PATH || !isValidPath(folder, path.c_str())) {
        dbg_csol.Output("UNZIP: Suspicious zip entry file will be ignored: %s\n", path.c_str());
        return false;
    }
    return true;
}

// The whole entry, opened by index; "read underflow detected" for short reads.
std::vector<char> ReadEntry(zip_t* archive, zip_uint64_t index, zip_uint64_t size) {
    std::vector<char> bytes(size);
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (file == nullptr) return {};
    zip_uint64_t done = 0;
    while (done < size) {
        const zip_int64_t got = zip_fread(file, bytes.data() + done, size - done);
        if (got <= 0) break;
        if (static_cast<zip_uint64_t>(got) < size - done) dbg_csol.Output("read underflow detected\n");
        done += static_cast<zip_uint64_t>(got);
    }
    zip_fclose(file);
    bytes.resize(done);
    return bytes;
}

struct ExtractedEntry {
    std::string path;
    std::vector<char> bytes;
    uint32_t mode;
};

// Every accepted entry of size above 0, with its bytes; the entry count.
zip_int64_t ReadEntries(zip_t* archive, const char* folder, std::vector<ExtractedEntry>& out, int maxNames,
                        int stride, char* names) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
        if (name == nullptr) continue;
        const std::string path = std::string(folder) + "/" + name;
        bool isLink = false;
        const uint32_t mode = EntryMode(archive, index, isLink);
        if (!AcceptedEntry(folder, name, path, isLink)) continue;
        if (names != nullptr && i < maxNames && stride > 0) {
            char* slot = names + static_cast<size_t>(i) * static_cast<size_t>(stride);
            std::strncpy(slot, path.c_str(), static_cast<size_t>(stride) - 1);
            slot[stride - 1] = '\0';
        }
        zip_stat_t stat;
        if (zip_stat_index(archive, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0 || stat.size == 0)
            continue;
        out.push_back({path, ReadEntry(archive, index, stat.size), mode});
    }
    return count;
}

// Writes the file and applies its mode; false when it could not be written.
bool WriteEntry(const ExtractedEntry& entry) {
    if (entry.bytes.size() > 0x7FFFFFFF ||
        !LoadSave::WriteFile(entry.path.c_str(), entry.bytes.data(), static_cast<int>(entry.bytes.size()))) {
        dbg_csol.Output("UNZIP: Failed to write compressed file entry :o\n");
        return false;
    }
    if (entry.mode != 0) chmod(entry.path.c_str(), entry.mode);
    return true;
}

zip_t* OpenArchive(const char* archive) {
    int error = 0;
    zip_t* opened = zip_open(archive, ZIP_RDONLY, &error);
    if (opened == nullptr) dbg_csol.Output("Unable to open %s for decompression\n", archive);
    return opened;
}

struct UnzipAsyncPayload {
    int32_t id;
    std::string archive;
    std::string folder;
    int32_t status = 0;
};

// The single event 72 of the request; the map table and the event queue
// take posts from any thread.
void QueueResult(UnzipAsyncPayload* payload) {
    auto* map = new CDS_Map();
    map->Add("id", payload->id, nullptr);
    map->Add("status", payload->status, nullptr);
    CreateAsynEventWithDSMap(DS_MapCreate(map), ASYNC_SAVE_LOAD);
    delete payload;
}

// Worker: decompresses and writes every file, then hands the result back.
void UnzipJob(int64_t argument) {
    auto* payload = reinterpret_cast<UnzipAsyncPayload*>(argument);
    zip_t* archive = OpenArchive(payload->archive.c_str());
    if (archive == nullptr) {
        payload->status = -1;
        return QueueResult(payload);
    }
    std::vector<ExtractedEntry> entries;
    ReadEntries(archive, payload->folder.c_str(), entries, 0, 0, nullptr);
    zip_discard(archive);
    for (const ExtractedEntry& entry : entries)
        if (!WriteEntry(entry)) payload->status = -1;
    QueueResult(payload);
}

void CancelUnzipJob(int64_t argument) {
    auto* payload = reinterpret_cast<UnzipAsyncPayload*>(argument);
    payload->status = -1;
    QueueResult(payload);
}

}  // namespace

bool isValidPath(const char* folder, const char* path) {
    const size_t length = std::strlen(folder);
    if (std::strlen(path) <= length) return false;
    if (path[length] != '/' && path[length] != '\\') return false;
    if (strncasecmp(path, folder, length) != 0) return false;
    const char* rest = path + length;
    return std::strstr(rest, "/../") == nullptr && std::strstr(rest, "\\..\\") == nullptr;
}

int Command_Unzip(const char* archive, const char* folder, int maxNames, int stride, char* names) {
    zip_t* opened = OpenArchive(archive);
    if (opened == nullptr) return 0;
    std::vector<ExtractedEntry> entries;
    const zip_int64_t count = ReadEntries(opened, folder, entries, maxNames, stride, names);
    zip_discard(opened);
    for (const ExtractedEntry& entry : entries) WriteEntry(entry);
    return static_cast<int>(count);
}

int32_t Command_Unzip_Async(const char* archive, const char* folder) {
    if (g_pJobMan == nullptr) return -1;
    auto* payload = new UnzipAsyncPayload{s_nextUnzipId++, archive, folder};
    const int32_t id = payload->id;
    g_pJobMan->AddNewJob(UnzipJob, CancelUnzipJob, reinterpret_cast<int64_t>(payload), -1, nullptr, 0, false);
    return id;
}
