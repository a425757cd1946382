// The entry points of a fuzz target, as libFuzzer calls them; our mutation
// driver calls them the same way.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

// A copy of the input whose last byte sits just before an inaccessible page,
// so a read past the end faults even without a sanitizer.
class GuardedBytes {
public:
    GuardedBytes(const uint8_t* data, size_t size);
    ~GuardedBytes();
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    uint8_t* Data() const { return m_data; }
    size_t Size() const { return m_size; }

private:
    uint8_t* m_pages = nullptr;
    size_t m_mapped = 0;
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
};

// Runs the call as the runner would: a script error it reports (an exception
// the runner catches and shows) is a clean refusal, except a failed memory
// allocation, which means the input made the code ask for more than it can
// describe: that aborts. FUZZ_SHOW_ERRORS=1 prints the errors.
void RunReportingErrors(void (*call)(const uint8_t*, size_t), const uint8_t* data, size_t size);
