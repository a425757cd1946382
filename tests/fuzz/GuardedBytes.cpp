#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzTarget.h"
#include "Files/Code/VM_Exec.h"

GuardedBytes::GuardedBytes(const uint8_t* data, size_t size) : m_size(size) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t body = (size + page - 1) / page * page;
    m_mapped = body + page;
    m_pages = static_cast<uint8_t*>(mmap(nullptr, m_mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    mprotect(m_pages + body, page, PROT_NONE);
    m_data = m_pages + body - size;
    if (size != 0) memcpy(m_data, data, size);
}

GuardedBytes::~GuardedBytes() { munmap(m_pages, m_mapped); }

void RunReportingErrors(void (*call)(const uint8_t*, size_t), const uint8_t* data, size_t size) {
    try {
        call(data, size);
    } catch (const ZubErrorException& e) {
        if (getenv("FUZZ_SHOW_ERRORS") != nullptr) fprintf(stderr, "error: %s\n", e.what());
        if (strncmp(e.what(), "Memory allocation failed", 24) == 0) abort();
    } catch (const ZubKezException&) {
        if (getenv("FUZZ_SHOW_ERRORS") != nullptr) fprintf(stderr, "script exception\n");
    }
}
