// Buffer compression, digests, copies and fills against the libraries and
// C calls under them (zlib compress2/uncompress, OpenSSL EVP, memcpy/memset).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_String.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int kSize = 1 << 20;

// Text-like bytes that compress to about a third.
std::vector<uint8_t> Sample() {
    std::vector<uint8_t> bytes(kSize);
    uint32_t seed = 12345;
    for (int i = 0; i < kSize; ++i) {
        seed = seed * 1103515245 + 12345;
        bytes[size_t(i)] = uint8_t('a' + (seed >> 16) % 12);
    }
    return bytes;
}

Buffer_Standard* Filled(const std::vector<uint8_t>& bytes) {
    auto* buffer = new Buffer_Standard(int(bytes.size()), buffer_grow, 1);
    memcpy(buffer->m_pData, bytes.data(), bytes.size());
    buffer->m_UsedSize = int(bytes.size());
    return buffer;
}

void BM_BufferCompress(benchmark::State& state) {
    Buffer_Standard* buffer = Filled(Sample());
    for (auto _ : state) {
        unsigned size = 0;
        uint8_t* block = buffer->Compress(0, -1, size);
        benchmark::DoNotOptimize(block);
        MemoryManager::Free(block, false);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
    delete buffer;
}

void BM_ZlibCompress2(benchmark::State& state) {
    const std::vector<uint8_t> bytes = Sample();
    std::vector<uint8_t> out(compressBound(kSize));
    for (auto _ : state) {
        uLongf length = uLongf(out.size());
        compress2(out.data(), &length, bytes.data(), kSize, Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

void BM_BufferDecompress(benchmark::State& state) {
    Buffer_Standard* source = Filled(Sample());
    unsigned size = 0;
    uint8_t* block = source->Compress(0, -1, size);
    Buffer_Standard packed(block, int(size), buffer_grow, 1, true);
    packed.m_UsedSize = int(size);
    for (auto _ : state) {
        unsigned out = 0;
        uint8_t* inflated = packed.Decompress(out);
        benchmark::DoNotOptimize(inflated);
        MemoryManager::Free(inflated, false);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
    delete source;
}

void BM_ZlibUncompress(benchmark::State& state) {
    const std::vector<uint8_t> bytes = Sample();
    std::vector<uint8_t> packed(compressBound(kSize));
    uLongf packedLength = uLongf(packed.size());
    compress2(packed.data(), &packedLength, bytes.data(), kSize, Z_DEFAULT_COMPRESSION);
    std::vector<uint8_t> out(kSize);
    for (auto _ : state) {
        uLongf length = kSize;
        uncompress(out.data(), &length, packed.data(), packedLength);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

template <bool Sha>
void BM_BufferDigest(benchmark::State& state) {
    Buffer_Standard* buffer = Filled(Sample());
    for (auto _ : state) {
        RValue digest{};
        digest.kind = VALUE_UNDEFINED;
        if (Sha) buffer->SHA1(&digest, 0, -1);
        else buffer->MD5(&digest, 0, -1);
        FREE_RValue(&digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
    delete buffer;
}

template <bool Sha>
void BM_EvpDigest(benchmark::State& state) {
    const std::vector<uint8_t> bytes = Sample();
    const EVP_MD* kind = Sha ? EVP_sha1() : EVP_md5();
    for (auto _ : state) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_Digest(bytes.data(), bytes.size(), digest, &length, kind, nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

void BM_BufferCopy(benchmark::State& state) {
    Buffer_Standard* source = Filled(Sample());
    Buffer_Standard dest(kSize, buffer_fixed, 1);
    for (auto _ : state) {
        source->Copy(0, kSize, &dest, 0, true);
        benchmark::DoNotOptimize(dest.m_pData);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
    delete source;
}

void BM_Memcpy(benchmark::State& state) {
    const std::vector<uint8_t> bytes = Sample();
    std::vector<uint8_t> dest(kSize);
    for (auto _ : state) {
        memcpy(dest.data(), bytes.data(), kSize);
        benchmark::DoNotOptimize(dest.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

void BM_BufferFill(benchmark::State& state) {
    Buffer_Standard buffer(kSize, buffer_fixed, 4);
    RValue value{};
    value.kind = VALUE_REAL;
    value.val = 7;
    for (auto _ : state) {
        buffer.Fill(0, kSize, buffer_u32, &value, -1, true);
        benchmark::DoNotOptimize(buffer.m_pData);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

void BM_Memset(benchmark::State& state) {
    std::vector<uint8_t> dest(kSize);
    for (auto _ : state) {
        memset(dest.data(), 7, kSize);
        benchmark::DoNotOptimize(dest.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

}  // namespace

BENCHMARK(BM_BufferCompress);
BENCHMARK(BM_ZlibCompress2);
BENCHMARK(BM_BufferDecompress);
BENCHMARK(BM_ZlibUncompress);
BENCHMARK_TEMPLATE(BM_BufferDigest, false)->Name("BM_BufferMD5");
BENCHMARK_TEMPLATE(BM_EvpDigest, false)->Name("BM_EvpMD5");
BENCHMARK_TEMPLATE(BM_BufferDigest, true)->Name("BM_BufferSHA1");
BENCHMARK_TEMPLATE(BM_EvpDigest, true)->Name("BM_EvpSHA1");
BENCHMARK(BM_BufferCopy);
BENCHMARK(BM_Memcpy);
BENCHMARK(BM_BufferFill);
BENCHMARK(BM_Memset);
BENCHMARK_MAIN();
