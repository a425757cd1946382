// Zip archives from scripts: files are loaded with asynchronous buffer
// loads, compressed on a job worker from copies of their bytes, and the
// archive is written with an asynchronous buffer save; one event 72 ends
// every save.
#include "Files/Function/Function_Zip.h"

#include <cstring>

#include "Files/Buffer/Buffer_Async.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/IO/LoadSave.h"
#include "Files/Run/Run_Async.h"
#include "Files/Run/Run_Standins.h"
#include "Files/Support/DS_Native.h"
#include "Files/Support/Support_Zip.h"
#include "Platform/Console.h"
#include "Platform/JobManager.h"

namespace {

constexpr int PATH_CAPACITY = 1024;

void SetReal(RValue& result, double value) {
    FREE_RValue(&result);
    result.kind = VALUE_REAL;
    result.flags = 0;
    result.val = value;
}

ZubZipFile* ZipArg(const RValue& value) {
    if (value.Kind() != VALUE_OBJECT || value.pObj == nullptr || value.pObj->m_kind != OBJECT_KIND_ZIPFILE)
        return nullptr;
    return static_cast<ZubZipFile*>(value.pObj);
}

// Frees a buffer that no request holds any more.
void FreeIdleBuffer(int32_t& index) {
    IBuffer* buffer = GetIBuffer(index);
    if (buffer != nullptr && buffer->m_RefCount <= 0) FreeIBuffer(index);
    index = -1;
}

void PostResult(ZubZipFile* zip, int status) {
    CreateAsynEventWithDSMap(CreateDsMap(2, "id", double(zip->m_id), nullptr, "status", double(status), nullptr),
                             ASYNC_EVENT_SAVE_LOAD);
}

void EndSave(ZubZipFile* zip) {
    zip->m_saving = false;
    RemoveGlobalObject(zip);
}

// The bytes a compression job works on: copies, so that no script can
// resize or free them while the worker runs.
struct CompressJob {
    ZubZipFile* zip;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    std::vector<uint8_t> archive;
    bool ok = false;
};

// Lowers the entry buffers' counts and frees them.
void ReleaseEntryBuffers(ZubZipFile* zip) {
    for (ZubZipFile::Entry& entry : zip->m_entries) {
        if (entry.buffer < 0) continue;
        Buffer_ReleaseRef(entry.buffer);
        FreeIdleBuffer(entry.buffer);
    }
}

void FailSave(ZubZipFile* zip) {
    zip->m_status = -1;
    PostResult(zip, -1);
    ReleaseEntryBuffers(zip);
    Buffer_ReleaseRef(zip->m_outputBuffer);
    EndSave(zip);
}

int ZipCompressBuffSaveCallback(HttpRequestRecord*, void* data, int32_t*) {
    const auto* context = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(data);
    auto* zip = reinterpret_cast<ZubZipFile*>(context->entries.front().extra);
    IBuffer* output = GetIBuffer(zip->m_outputBuffer);
    if (context->status >= 1) {
        if (output == nullptr) {
            dbg_csol.Output("File %s written, but buffer %d no longer exists\n", zip->m_outputPath.c_str(),
                            zip->m_outputBuffer);
            zip->m_status = -1;
        }
    } else {
        dbg_csol.Output("Couldn't write file: %s\n", zip->m_outputPath.c_str());
        zip->m_status = -1;
    }
    if (output != nullptr) Buffer_ReleaseRef(zip->m_outputBuffer);
    PostResult(zip, zip->m_status);
    EndSave(zip);
    return -1;
}

// Main-thread worker: the archive's bytes into the output buffer, then the
// asynchronous save of them.
void ZipCompressSaveFileJob(int64_t argument) {
    auto* job = reinterpret_cast<CompressJob*>(argument);
    ZubZipFile* zip = job->zip;
    IBuffer* output = GetIBuffer(zip->m_outputBuffer);
    if (!job->ok || output == nullptr) {
        if (job->ok) dbg_csol.Output("Couldn't save buffers for zip: %s\n", zip->m_outputPath.c_str());
        delete job;
        return FailSave(zip);
    }
    output->Seek(buffer_seek_start, 0);
    output->Write(job->archive.data(), 1, job->archive.size());
    output->m_Tell = 0;
    delete job;
    const int id = BufferSaveAsync(zip->m_outputBuffer, zip->m_outputPath.c_str(), 0, -1, ZipCompressBuffSaveCallback,
                                   reinterpret_cast<int64_t>(zip), zip->m_filePointer, false, "");
    if (id < 0) FailSave(zip);
}

// Job worker: writes the archive from the copied files.
void ZipCompressJob(int64_t argument) {
    auto* job = reinterpret_cast<CompressJob*>(argument);
    zip_t* archive = zip_open_buff(nullptr, 0, 0, nullptr);
    if (archive == nullptr) {
        dbg_csol.Output("Couldn't start creation of zip: %s\n", job->zip->m_outputPath.c_str());
    } else {
        for (auto& [name, bytes] : job->files) {
            zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
            if (source != nullptr && zip_file_add(archive, name.c_str(), source, 0) < 0) zip_source_free(source);
        }
        job->ok = zip_close_buff(archive, job->archive);
        if (!job->ok) dbg_csol.Output("Couldn't finish creation of zip: %s\n", job->zip->m_outputPath.c_str());
    }
    if (g_pJobMan->AddNewJob(ZipCompressSaveFileJob, nullptr, argument, -1, nullptr, 0, true) < 0) {
        dbg_csol.Output("Unable to start job to write zip file %s\n", job->zip->m_outputPath.c_str());
        job->ok = false;
        ZipCompressSaveFileJob(argument);
    }
}

// Every file is loaded: copy their bytes for the worker, free the buffers.
void StartCompression(ZubZipFile* zip) {
    auto* job = new CompressJob{zip, {}, {}, false};
    for (const ZubZipFile::Entry& entry : zip->m_entries) {
        const IBuffer* buffer = GetIBuffer(entry.buffer);
        if (buffer != nullptr)
            job->files.emplace_back(entry.name, std::vector<uint8_t>(buffer->m_pData, buffer->m_pData + buffer->m_UsedSize));
    }
    ReleaseEntryBuffers(zip);
    if (g_pJobMan == nullptr || g_pJobMan->AddNewJob(ZipCompressJob, nullptr, reinterpret_cast<int64_t>(job), -1,
                                                     nullptr, 0, false) < 0) {
        ZipCompressJob(reinterpret_cast<int64_t>(job));
    }
}

int ZipSaveLoadCallback(HttpRequestRecord*, void* data, int32_t*) {
    const auto* context = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(data);
    if (context->entries.empty()) {
        if (context->status < 1) dbg_csol.Output("Couldn't load file <unknown> to add to zip\n");
        return -1;
    }
    const SAsyncBuffer& loaded = context->entries.front();
    auto* zip = reinterpret_cast<ZubZipFile*>(loaded.extra);
    const bool bufferGone = GetIBuffer(loaded.buffer) == nullptr;
    if (context->status < 1 || bufferGone) {
        if (context->status < 1)
            dbg_csol.Output("Couldn't load file: %s to add to zip: %s\n", loaded.fileName.c_str(),
                            zip->m_outputPath.c_str());
        if (bufferGone)
            dbg_csol.Output("Couldn't load file: %s, as buffer %d no longer exists\n", loaded.fileName.c_str(),
                            loaded.buffer);
        zip->m_status = -1;
    }
    if (--zip->m_pendingLoads > 0) return -1;
    if (zip->m_status == 0) StartCompression(zip);
    else FailSave(zip);
    return -1;
}

std::string SavePath(const char* name) {
    char path[PATH_CAPACITY];
    LoadSave::_GetSaveFileName(path, PATH_CAPACITY, name);
    return path;
}

std::string ArchivePath(const char* name) {
    char path[PATH_CAPACITY];
    if (LoadSave::SaveFileExists(name)) LoadSave::_GetSaveFileName(path, PATH_CAPACITY, name);
    else if (LoadSave::BundleFileExists(name)) LoadSave::_GetBundleFileName(path, PATH_CAPACITY, name);
    else LoadSave::_GetSaveFileName(path, PATH_CAPACITY, name);
    return path;
}

}  // namespace

ZubZipFile::ZubZipFile(int level) : ZubObjectBase(0, VALUE_UNSET), m_compressionLevel(level) {
    RegisterWithCollector();
    m_kind = OBJECT_KIND_ZIPFILE;
}

ZubZipFile::~ZubZipFile() {
    for (Entry& entry : m_entries) FreeIdleBuffer(entry.buffer);
    FreeIdleBuffer(m_outputBuffer);
}

void ZubZipFile::AddFile(const char* name, const char* source, int level) {
    m_entries.push_back({name, source, level, -1});
}

void ZubZipFile::Free(bool keepTable) {
    PreFree();
    FreeVars(this, keepTable, nullptr);
    delete this;
}

void ZubZipFile::ThreadFree(bool keepTable, GCContext* ctx) {
    FreeVars(this, keepTable, ctx);
    delete this;
}

void F_ZipUnzip(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    const std::string archive = ArchivePath(ZubGetString(args, 0));
    const std::string folder = SavePath(ZubGetString(args, 1));
    SetReal(result, Command_Unzip(archive.c_str(), folder.c_str(), 0, 0, nullptr));
}

void F_ZipUnzipAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    const std::string archive = ArchivePath(ZubGetString(args, 0));
    const std::string folder = SavePath(ZubGetString(args, 1));
    SetReal(result, Command_Unzip_Async(archive.c_str(), folder.c_str()));
}

void F_ZipCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, -1.0);
    int level = argc > 0 ? ZubGetInt32(args, 0) : 0;
    if (level < 0 || level > 9) {
        dbg_csol.Output("zip_create() - compression level must be between 0 and 9 but specified value was %d - "
                        "reverting to default\n",
                        level);
        level = 0;
    }
    FREE_RValue(&result);
    result.pObj = new ZubZipFile(level);
    result.flags = 0;
    result.kind = VALUE_OBJECT;
}

void F_ZipAddFile(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, -1.0);
    if (argc < 3) return ZubError("zip_add_file() - wrong number of arguments passed to function");
    ZubZipFile* zip = ZipArg(args[0]);
    if (zip == nullptr) return ZubError("zip_add_file() - first argument should be zip file object");
    if (args[1].Kind() != VALUE_STRING)
        return ZubError("zip_add_file() - second argument should be path to destination location in zip file");
    if (args[2].Kind() != VALUE_STRING) return ZubError("zip_add_file() - third argument should be path to source file");
    if (zip->m_saving)
        return ZubError("zip_add_file() - can't add new file as specified zip file is currently being saved");
    zip->AddFile(ZubGetString(args, 1), ZubGetString(args, 2), argc > 3 ? ZubGetInt32(args, 3) : 0);
    SetReal(result, 0.0);
}

void F_ZipSave(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, -1.0);
    if (IsInBufferGroupOperation())
        return ZubError("zip_save() not supported within buffer_async_group_begin()/buffer_async_group_end() block");
    if (argc != 2) return ZubError("zip_save() - wrong number of arguments passed to function");
    ZubZipFile* zip = ZipArg(args[0]);
    if (zip == nullptr) return ZubError("zip_save() - first argument should be zip file object");
    if (args[1].Kind() != VALUE_STRING) return ZubError("zip_save() - second argument should be output path");
    if (zip->m_saving)
        return ZubError("zip_save() - can't trigger save as a save of the specified zip file is currently in progress");
    zip->m_filePointer = nullptr;
    AddGlobalObject(zip);
    zip->m_outputPath = ZubGetString(args, 1);
    zip->m_saving = true;
    // A new save starts clean: an earlier failure must not fail it too.
    zip->m_status = 0;
    FreeIdleBuffer(zip->m_outputBuffer);
    zip->m_outputBuffer = CreateBuffer(0, buffer_grow, 1);
    ++GetIBuffer(zip->m_outputBuffer)->m_RefCount;
    for (ZubZipFile::Entry& entry : zip->m_entries) FreeIdleBuffer(entry.buffer);
    zip->m_pendingLoads = int32_t(zip->m_entries.size());
    bool started = false;
    for (ZubZipFile::Entry& entry : zip->m_entries) {
        entry.buffer = CreateBuffer(0, buffer_grow, 1);
        const int id = BufferLoadAsync(entry.buffer, entry.source.c_str(), 0, -1, ZipSaveLoadCallback,
                                       reinterpret_cast<int64_t>(zip), zip->m_filePointer, false, "");
        if (id < 0) {
            --zip->m_pendingLoads;
            FreeIdleBuffer(entry.buffer);
            continue;
        }
        if (!started) zip->m_id = id;
        started = true;
    }
    if (!started) {
        zip->m_saving = false;
        Buffer_ReleaseRef(zip->m_outputBuffer);
        RemoveGlobalObject(zip);
        return;
    }
    SetReal(result, zip->m_id);
}
