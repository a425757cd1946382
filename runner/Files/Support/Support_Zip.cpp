// In-memory zip archives over libzip's buffer sources.
#include "Files/Support/Support_Zip.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "Platform/Thread.h"

namespace {

// The source behind each archive opened here, kept to read it back.
std::unordered_map<zip_t*, zip_source_t*>& Sources() {
    static std::unordered_map<zip_t*, zip_source_t*> sources;
    return sources;
}

Mutex& SourcesMutex() {
    static Mutex mutex("ZipSources");
    return mutex;
}

zip_source_t* TakeSource(zip_t* archive) {
    SourcesMutex().Lock();
    zip_source_t* source = nullptr;
    auto found = Sources().find(archive);
    if (found != Sources().end()) {
        source = found->second;
        Sources().erase(found);
    }
    SourcesMutex().Unlock();
    return source;
}

bool ReadWholeSource(zip_source_t* source, std::vector<uint8_t>& out) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(source, &stat) < 0 || (stat.valid & ZIP_STAT_SIZE) == 0) return false;
    if (zip_source_open(source) < 0) return false;
    out.resize(size_t(stat.size));
    const zip_int64_t read = out.empty() ? 0 : zip_source_read(source, out.data(), out.size());
    zip_source_close(source);
    return read == zip_int64_t(out.size());
}

}  // namespace

zip_t* zip_open_buff(const uint8_t* bytes, size_t size, int flags, int* error) {
    zip_error_t failure;
    zip_error_init(&failure);
    void* copy = nullptr;
    if (size > 0) {
        copy = malloc(size);
        if (copy == nullptr) return nullptr;
        memcpy(copy, bytes, size);
    }
    zip_source_t* source = zip_source_buffer_create(copy, size, 1, &failure);
    if (source == nullptr) {
        free(copy);
        if (error != nullptr) *error = zip_error_code_zip(&failure);
        zip_error_fini(&failure);
        return nullptr;
    }
    zip_source_keep(source);
    zip_t* archive = zip_open_from_source(source, size == 0 ? flags | ZIP_TRUNCATE : flags, &failure);
    if (archive == nullptr) {
        if (error != nullptr) *error = zip_error_code_zip(&failure);
        zip_source_free(source);
        zip_source_free(source);
        zip_error_fini(&failure);
        return nullptr;
    }
    zip_error_fini(&failure);
    SourcesMutex().Lock();
    Sources()[archive] = source;
    SourcesMutex().Unlock();
    return archive;
}

bool zip_close_buff(zip_t* archive, std::vector<uint8_t>& out) {
    zip_source_t* source = TakeSource(archive);
    if (zip_close(archive) < 0) {
        zip_discard(archive);
        if (source != nullptr) zip_source_free(source);
        return false;
    }
    const bool read = source != nullptr && ReadWholeSource(source, out);
    if (source != nullptr) zip_source_free(source);
    return read;
}
