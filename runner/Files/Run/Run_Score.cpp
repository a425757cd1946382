#include "Files/Run/Run_Score.h"

#include <cstdint>
#include <cstring>

#include "Files/IO/LoadSave.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

ZubHiScore g_hiScores[HIGHSCORE_COUNT];
bool g_HighScore_Changed = false;
int newind = 0;
const char* const HighScore_Nobody = "<nobody>";
const char* const g_pHiScoreFilename = "hiscore.dat";
bool g_HighScoreSystemInitialised = false;

namespace {

constexpr uint32_t kMaxNameLength = 256;
constexpr char kMagic[4] = {'H', 'I', 'S', 'C'};

// The entry of a rank; null, reported, for a rank outside 1 to 10.
ZubHiScore* Entry(int rank) {
    const int index = rank - 1;
    if (index < 0) {
        dbg_csol.Output("ind >= 0\n");
        return nullptr;
    }
    if (index >= HIGHSCORE_COUNT) {
        dbg_csol.Output("ind < (int) (sizeof(g_hiScores)/sizeof(ZubHiScore))\n");
        return nullptr;
    }
    return &g_hiScores[index];
}

void PutU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Little-endian reads over the file's bytes that never pass its end.
class ScoreReader {
public:
    ScoreReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool U32(uint32_t& out) {
        if (m_size - m_at < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) out |= uint32_t{m_data[m_at + i]} << (8 * i);
        m_at += 4;
        return true;
    }
    bool Text(uint32_t length, std::string& out) {
        const size_t padded = (size_t{length} + 3) & ~size_t{3};
        if (m_size - m_at < padded) return false;
        out.assign(reinterpret_cast<const char*>(m_data + m_at), length);
        m_at += padded;
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

bool HasHeader(const uint8_t* data, int size) {
    if (data == nullptr || size < 8 || std::memcmp(data, kMagic, 4) != 0) return false;
    uint32_t stored = 0;
    ScoreReader(data + 4, 4).U32(stored);
    return static_cast<uint32_t>(size) >= stored;
}

// False once a rank could not be read; that rank is left without a name.
bool ReadEntry(ScoreReader& in, ZubHiScore& entry) {
    entry.name.reset();
    uint32_t length = 0;
    if (!in.U32(length) || length > kMaxNameLength) return false;
    if (length > 0) {
        std::string name;
        if (!in.Text(length, name)) return false;
        entry.name = std::move(name);
    }
    uint32_t score = 0;
    if (!in.U32(score)) return false;
    entry.score = static_cast<int32_t>(score);
    return true;
}

}  // namespace

void INITIALIZE_Score() { HighScore_Clear(); }

void HighScore_InitLoad() {
    int size = 0;
    void* block = LoadSave::ReadSaveFile(g_pHiScoreFilename, &size);
    const auto* data = static_cast<const uint8_t*>(block);
    if (HasHeader(data, size)) {
        ScoreReader in(data + 8, static_cast<size_t>(size) - 8);
        for (ZubHiScore& entry : g_hiScores)
            if (!ReadEntry(in, entry)) break;
    }
    if (block != nullptr) MemoryManager::Free(block, false);
    g_HighScore_Changed = false;
}

void HighScore_Clear() {
    for (ZubHiScore& entry : g_hiScores) entry = {HighScore_Nobody, 0};
}

void HighScore_Add(const char* name, int score) {
    int at = 0;
    while (at < HIGHSCORE_COUNT && g_hiScores[at].score >= score) ++at;
    if (at == HIGHSCORE_COUNT) return;
    for (int i = HIGHSCORE_COUNT - 1; i > at; --i) g_hiScores[i] = std::move(g_hiScores[i - 1]);
    g_hiScores[at] = {std::string(name != nullptr ? name : ""), score};
    newind = at;
    g_HighScore_Changed = true;
}

int HighScore_Value(int rank) { return GetScore(rank); }

void HighScore_Name(std::string& out, int rank) { GetName(out, rank); }

void GetAll(int rank, std::string& name, int& score) {
    GetName(name, rank);
    score = GetScore(rank);
}

void GetName(std::string& out, int rank) {
    const ZubHiScore* entry = Entry(rank);
    out = entry != nullptr ? entry->name.value_or("") : "";
}

int GetScore(int rank) {
    const ZubHiScore* entry = Entry(rank);
    return entry != nullptr ? entry->score : 0;
}

void SetAll(int rank, const char* name, int score) {
    ZubHiScore* entry = Entry(rank);
    if (entry == nullptr) return;
    entry->name = std::string(name != nullptr ? name : "");
    entry->score = score;
}

void HighScore_Show(int) {}

std::string HighScore_Serialise() {
    std::string out(kMagic, 4);
    PutU32(out, 0);
    for (const ZubHiScore& entry : g_hiScores) {
        if (!entry.name.has_value()) {
            PutU32(out, 0);
            PutU32(out, 0);
            continue;
        }
        const std::string& name = *entry.name;
        PutU32(out, static_cast<uint32_t>(name.size()));
        out += name;
        out.append((4 - name.size() % 4) % 4, static_cast<char>(0xF0));
        PutU32(out, static_cast<uint32_t>(entry.score));
    }
    std::string length;
    PutU32(length, static_cast<uint32_t>(out.size()));
    out.replace(4, 4, length);
    return out;
}

bool FINALIZE_Score() {
    if (!g_HighScore_Changed) return true;
    const std::string data = HighScore_Serialise();
    if (!LoadSave::WriteFile(g_pHiScoreFilename, data.data(), static_cast<int>(data.size()))) {
        dbg_csol.Output("High scores not saved: %s could not be written\n", g_pHiScoreFilename);
        return false;
    }
    g_HighScore_Changed = false;
    return true;
}
