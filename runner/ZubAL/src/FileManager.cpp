#include "ZubAL/src/FileManager.h"

#include <cstdio>

#include "ZubAL/src/Engine.h"

namespace zubal {
namespace {

int DefaultOpen(const char* path, void* userData, zubal_file_opened_fn onOpened, zubal_file_error_fn onError)
{
    FILE* file = std::fopen(path, "rb");
    return file ? onOpened(file, userData) : onError(userData);
}

int DefaultClose(void* file) { return std::fclose(static_cast<FILE*>(file)); }

size_t DefaultRead(void* buffer, size_t size, size_t count, void* file)
{
    return std::fread(buffer, size, count, static_cast<FILE*>(file));
}

int DefaultSeek(void* file, int64_t offset, int whence) { return std::fseek(static_cast<FILE*>(file), offset, whence); }

int64_t DefaultTell(void* file) { return std::ftell(static_cast<FILE*>(file)); }

const zubal_fs_fns_t kDefaultFns = {DefaultOpen, DefaultClose, DefaultRead, DefaultSeek, DefaultTell};

FileManager* Manager()
{
    Engine* engine = Engine::Get();
    return engine ? engine->GetFileManager().get() : nullptr;
}

}  // namespace

zubal_fs_fns_t FileManager::s_fns = kDefaultFns;

void FileManager::SetCallbacks(const zubal_fs_fns_t* fns) { s_fns = fns ? *fns : kDefaultFns; }

int FileManager::Open(const char* path, void* userData, OpenedFn onOpened, ErrorFn onError)
{
    auto* request = new Request{path, userData, onOpened, onError};
    return s_fns.open(path, request, OnLoadWrapper, OnErrorWrapper);
}

void FileManager::HandleOpenedFile(void* file, Request* request)
{
    request->onOpened(new FileHandle{request->path, file}, request->userData);
}

int FileManager::OnLoadWrapper(void* file, void* request)
{
    auto* req = static_cast<Request*>(request);
    if (Engine::Get())
        HandleOpenedFile(file, req);
    else
        s_fns.close(file);  // nobody is left to own it
    delete req;
    return 0;
}

int FileManager::OnErrorWrapper(void* request)
{
    auto* req = static_cast<Request*>(request);
    req->onError(req->userData);
    delete req;
    return 0;
}

int FileManager::Close(FileHandle* handle)
{
    int result = s_fns.close(handle->file);
    delete handle;
    return result;
}

size_t FileManager::Read(void* buffer, size_t size, size_t count, FileHandle* handle)
{
    return s_fns.read(buffer, size, count, handle->file);
}

int FileManager::Seek(FileHandle* handle, int64_t offset, int whence) { return s_fns.seek(handle->file, offset, whence); }

int64_t FileManager::Tell(FileHandle* handle) { return s_fns.tell(handle->file); }

int fopen(const char* path, void* userData, FileManager::OpenedFn onOpened, FileManager::ErrorFn onError)
{
    if (FileManager* manager = Manager())
        return manager->Open(path, userData, onOpened, onError);
    onError(userData);
    return 0;
}

int fclose(FileManager::FileHandle* file) { return Manager() ? FileManager::Close(file) : -1; }

size_t fread(void* buffer, size_t size, size_t count, FileManager::FileHandle* file)
{
    return Manager() ? FileManager::Read(buffer, size, count, file) : 0;
}

int fseek(FileManager::FileHandle* file, int64_t offset, int whence)
{
    return Manager() ? FileManager::Seek(file, offset, whence) : -1;
}

int64_t ftell(FileManager::FileHandle* file) { return Manager() ? FileManager::Tell(file) : -1; }

}  // namespace zubal
