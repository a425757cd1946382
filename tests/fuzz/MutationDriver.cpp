// A mutation fuzzer for the targets when libFuzzer is not used: runs every
// seed, then mutated seeds (bit flips, boundary integers at aligned offsets,
// truncations, repeated and swapped spans) for a bounded time. Each input runs
// in a child process with a memory limit, so a crash, an abort, a hang or an
// allocation beyond the limit is caught and its input kept; a clean exit with
// any status (a refused file) is fine.
//
//   fuzz_<Target> [-seconds=N] [-runs=N] [-seed=N] [-memory_mb=N] <seed folder or file>...
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "FuzzTarget.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Options {
    double seconds = 5;
    long runs = -1;
    uint64_t seed = 1;
    long memoryMb = 1024;
    int timeoutSeconds = 10;
    std::vector<std::string> inputs;
};

bool Flag(const char* argument, const char* name, std::string& value) {
    const size_t length = strlen(name);
    if (strncmp(argument, name, length) != 0 || argument[length] != '=') return false;
    value = argument + length + 1;
    return true;
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string value;
        if (Flag(argv[i], "-seconds", value)) options.seconds = atof(value.c_str());
        else if (Flag(argv[i], "-runs", value)) options.runs = atol(value.c_str());
        else if (Flag(argv[i], "-seed", value)) options.seed = strtoull(value.c_str(), nullptr, 10);
        else if (Flag(argv[i], "-memory_mb", value)) options.memoryMb = atol(value.c_str());
        else if (Flag(argv[i], "-timeout", value)) options.timeoutSeconds = atoi(value.c_str());
        else options.inputs.emplace_back(argv[i]);
    }
    return options;
}

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<Bytes> ReadSeeds(const std::vector<std::string>& inputs) {
    std::vector<Bytes> seeds;
    for (const std::string& input : inputs) {
        if (!std::filesystem::is_directory(input)) {
            seeds.push_back(ReadFile(input));
            continue;
        }
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(input))
            if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files) seeds.push_back(ReadFile(file));
    }
    return seeds;
}

// ---- mutations ---------------------------------------------------------------

constexpr uint32_t kBoundaries[] = {0,          1,          2,          3,          4,          0x7F,
                                    0x80,       0xFF,       0x100,      0xFFFF,     0x10000,    0x4000,
                                    0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFE, 0x7149F2CA, 0x00800000,
                                    0x3F800000, 0x7F800000, 0x01000000};

size_t Below(std::mt19937_64& random, size_t bound) { return bound == 0 ? 0 : size_t(random() % bound); }

void Mutate(Bytes& data, std::mt19937_64& random) {
    const size_t size = data.size();
    switch (random() % 7) {
        case 0:  // one bit
            if (size) data[Below(random, size)] ^= uint8_t(1u << (random() % 8));
            break;
        case 1:  // one byte
            if (size) data[Below(random, size)] = uint8_t(random());
            break;
        case 2: {  // a boundary integer at an aligned offset, either byte order
            if (size < 4) break;
            const size_t at = Below(random, size / 4) * 4;
            uint32_t value = kBoundaries[Below(random, std::size(kBoundaries))];
            if (random() % 4 == 0) value = __builtin_bswap32(value);
            if (random() % 4 == 0) value = uint32_t(size);
            memcpy(&data[at], &value, 4);
            break;
        }
        case 3:  // truncation
            data.resize(Below(random, size + 1));
            break;
        case 4: {  // a span repeated elsewhere
            if (size < 8) break;
            const size_t from = Below(random, size), length = 1 + Below(random, std::min<size_t>(size - from, 256));
            const Bytes span(data.begin() + long(from), data.begin() + long(from + length));
            data.insert(data.begin() + long(Below(random, size + 1)), span.begin(), span.end());
            break;
        }
        case 5: {  // two aligned spans swapped
            if (size < 16) break;
            const size_t length = 4 * (1 + Below(random, std::min<size_t>(size / 8, 64)));
            const size_t a = Below(random, (size - length) / 4 + 1) * 4, b = Below(random, (size - length) / 4 + 1) * 4;
            if (a + length <= b || b + length <= a) std::swap_ranges(&data[a], &data[a] + length, &data[b]);
            break;
        }
        default:  // random bytes inserted
            data.insert(data.begin() + long(Below(random, size + 1)), 1 + Below(random, 8), uint8_t(random()));
            break;
    }
}

// ---- running -------------------------------------------------------------------

void LimitMemory(long megabytes) {
    const rlim_t bytes = rlim_t(megabytes) << 20;
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_DATA, &limit);
}

// The input's outcome: empty when it ran or was refused, else what went wrong.
std::string RunOne(const Bytes& data, const Options& options) {
    fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        LimitMemory(options.memoryMb);
        alarm(unsigned(options.timeoutSeconds));
        LLVMFuzzerTestOneInput(data.data(), data.size());
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGALRM ? "hang (over the time limit)" : strsignal(WTERMSIG(status));
    return "";
}

void Keep(const Bytes& data, const char* program, long run) {
    const std::string name = std::filesystem::path(program).filename().string() + "-crash-" + std::to_string(run);
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), long(data.size()));
    fprintf(stderr, "input kept as %s\n", name.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    const std::vector<Bytes> seeds = ReadSeeds(options.inputs);
    if (seeds.empty()) {
        fprintf(stderr, "usage: %s [-seconds=N] [-runs=N] [-seed=N] [-memory_mb=N] <seed folder or file>...\n", argv[0]);
        return 2;
    }
    LLVMFuzzerInitialize(&argc, &argv);
    std::mt19937_64 random(options.seed);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(options.seconds);
    long run = 0;
    int failures = 0;
    for (;; ++run) {
        const bool seedRun = size_t(run) < seeds.size();
        if (!seedRun && (options.runs >= 0 ? run >= options.runs : std::chrono::steady_clock::now() >= end)) break;
        Bytes data = seeds[seedRun ? size_t(run) : Below(random, seeds.size())];
        if (!seedRun)
            for (size_t n = 1 + Below(random, 4); n > 0; --n) Mutate(data, random);
        const std::string outcome = RunOne(data, options);
        if (outcome.empty()) continue;
        fprintf(stderr, "run %ld: %s\n", run, outcome.c_str());
        Keep(data, argv[0], run);
        if (++failures >= 5) break;
    }
    fprintf(stderr, "%ld runs (%zu seeds, seed %llu): %d failures\n", run, seeds.size(),
            static_cast<unsigned long long>(options.seed), failures);
    return failures == 0 ? 0 : 1;
}
