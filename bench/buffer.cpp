// Co-op-style message building and parsing: typed IBuffer writes and reads
// of script values (u8/u16/u32/f32/string) against std::vector<uint8_t> with
// memcpy of native values.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int kMessages = 64;  // messages per batch

// One message: kind, player slot, sequence, x, y, card name, amount.
struct Message {
    uint8_t kind;
    uint16_t slot;
    uint32_t sequence;
    float x, y;
    std::string card;
    uint32_t amount;
};

const std::vector<Message>& Messages() {
    static const std::vector<Message> messages = [] {
        const char* cards[] = {"strike", "defend", "bash", "quick_slash", "iron_wave"};
        std::vector<Message> out;
        for (int i = 0; i < kMessages; ++i)
            out.push_back({uint8_t(i % 7), uint16_t(i % 4), uint32_t(1000 + i), float(i) * 1.5f, float(i) * -2.25f,
                           cards[i % 5], uint32_t(i * 3)});
        return out;
    }();
    return messages;
}

// The same messages as script values, as compiled game code holds them.
struct ValueMessage {
    ZubRValue kind, slot, sequence, x, y, card, amount;
};

const std::vector<ValueMessage>& ValueMessages() {
    static const std::vector<ValueMessage> values = [] {
        std::vector<ValueMessage> out(kMessages);
        for (int i = 0; i < kMessages; ++i) {
            const Message& m = Messages()[size_t(i)];
            ValueMessage& v = out[size_t(i)];
            v.kind = int(m.kind);
            v.slot = int(m.slot);
            v.sequence = double(m.sequence);
            v.x = double(m.x);
            v.y = double(m.y);
            ZubCreateString(&v.card, m.card.c_str());
            v.amount = double(m.amount);
        }
        return out;
    }();
    return values;
}

void WriteMessage(IBuffer& buffer, const ValueMessage& v) {
    buffer.Write(buffer_u8, const_cast<ZubRValue*>(&v.kind));
    buffer.Write(buffer_u16, const_cast<ZubRValue*>(&v.slot));
    buffer.Write(buffer_u32, const_cast<ZubRValue*>(&v.sequence));
    buffer.Write(buffer_f32, const_cast<ZubRValue*>(&v.x));
    buffer.Write(buffer_f32, const_cast<ZubRValue*>(&v.y));
    buffer.Write(buffer_string, const_cast<ZubRValue*>(&v.card));
    buffer.Write(buffer_u32, const_cast<ZubRValue*>(&v.amount));
}

template <typename T>
void Append(std::vector<uint8_t>& out, const T& value) {
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    memcpy(out.data() + at, &value, sizeof(T));
}

void AppendMessage(std::vector<uint8_t>& out, const Message& m) {
    Append(out, m.kind);
    Append(out, m.slot);
    Append(out, m.sequence);
    Append(out, m.x);
    Append(out, m.y);
    const size_t at = out.size();
    out.resize(at + m.card.size() + 1);
    memcpy(out.data() + at, m.card.c_str(), m.card.size() + 1);
    Append(out, m.amount);
}

void BM_BufferWrite(benchmark::State& state) {
    const auto& messages = ValueMessages();
    Buffer_Standard buffer(256, buffer_grow, 1);
    for (auto _ : state) {
        buffer.Seek(buffer_seek_start, 0);
        for (const ValueMessage& v : messages) WriteMessage(buffer, v);
        benchmark::DoNotOptimize(buffer.m_pData);
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_BufferWrite);

void BM_VectorWrite(benchmark::State& state) {
    const auto& messages = Messages();
    std::vector<uint8_t> out;
    out.reserve(256);
    for (auto _ : state) {
        out.clear();
        for (const Message& m : messages) AppendMessage(out, m);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_VectorWrite);

void BM_BufferRead(benchmark::State& state) {
    Buffer_Standard buffer(256, buffer_grow, 1);
    for (const ValueMessage& v : ValueMessages()) WriteMessage(buffer, v);
    const eBuffer_Type layout[] = {buffer_u8,  buffer_u16,    buffer_u32, buffer_f32,
                                   buffer_f32, buffer_string, buffer_u32};
    ZubRValue result;
    for (auto _ : state) {
        buffer.Seek(buffer_seek_start, 0);
        for (int i = 0; i < kMessages; ++i)
            for (eBuffer_Type type : layout) {
                buffer.Read(type, &result);
                benchmark::DoNotOptimize(result.v64);
            }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_BufferRead);

template <typename T>
T Take(const uint8_t* data, size_t& at) {
    T value;
    memcpy(&value, data + at, sizeof(T));
    at += sizeof(T);
    return value;
}

void BM_VectorRead(benchmark::State& state) {
    std::vector<uint8_t> bytes;
    for (const Message& m : Messages()) AppendMessage(bytes, m);
    for (auto _ : state) {
        size_t at = 0;
        const uint8_t* data = bytes.data();
        for (int i = 0; i < kMessages; ++i) {
            Message m;
            m.kind = Take<uint8_t>(data, at);
            m.slot = Take<uint16_t>(data, at);
            m.sequence = Take<uint32_t>(data, at);
            m.x = Take<float>(data, at);
            m.y = Take<float>(data, at);
            const size_t length = strnlen(reinterpret_cast<const char*>(data + at), bytes.size() - at);
            m.card.assign(reinterpret_cast<const char*>(data + at), length);
            at += length + 1;
            m.amount = Take<uint32_t>(data, at);
            benchmark::DoNotOptimize(m);
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_VectorRead);

}  // namespace

int main(int argc, char** argv) {
    MemoryManager::Init();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
