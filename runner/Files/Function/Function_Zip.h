// Zip archive built-ins: extraction through the unzip commands, and archives
// built from files and saved asynchronously (event 72).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Files/Code/RValue.h"
#include "Files/Instance/ZubObject.h"

struct CInstance;

constexpr int OBJECT_KIND_ZIPFILE = 28;

// A script's zip archive: the files that go into it and the state of its
// current save. While saving it is a global root.
class ZubZipFile : public ZubObjectBase {
public:
    struct Entry {
        std::string name;    // inside the archive
        std::string source;  // file to load
        int32_t level = 0;   // kept, not applied
        int32_t buffer = -1; // the loaded file while a save runs
    };

    explicit ZubZipFile(int level);
    ~ZubZipFile() override;

    void AddFile(const char* name, const char* source, int level);

    void Free(bool keepTable) override;
    void ThreadFree(bool keepTable, GCContext* ctx) override;

    int32_t m_id = -1;
    int32_t m_compressionLevel = 0;
    std::atomic<int32_t> m_pendingLoads{0};
    std::atomic<bool> m_saving{false};
    std::string m_outputPath;
    int32_t m_outputBuffer = -1;
    std::atomic<int32_t> m_status{0};
    void* m_filePointer = nullptr;
    std::vector<Entry> m_entries;
};

#define ZIP_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
ZIP_BUILTIN(F_ZipUnzip);
ZIP_BUILTIN(F_ZipUnzipAsync);
ZIP_BUILTIN(F_ZipCreate);
ZIP_BUILTIN(F_ZipAddFile);
ZIP_BUILTIN(F_ZipSave);
#undef ZIP_BUILTIN
