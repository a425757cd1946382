#include "XvfbDisplay.h"

#include <SDL2/SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool FindOnPath(const char* program, std::string& found)
{
    const char* path = getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            found = candidate;
            return true;
        }
    }
    return false;
}

// Reads the display number Xvfb writes to the pipe once it is ready.
std::string ReadDisplayNumber(int fd)
{
    std::string number;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n') number += c;
    return number;
}

uint32_t BigEndianWord(const std::vector<uint8_t>& bytes, size_t offset)
{
    return uint32_t(bytes[offset]) << 24 | uint32_t(bytes[offset + 1]) << 16 | uint32_t(bytes[offset + 2]) << 8 |
           bytes[offset + 3];
}

// A pixel of 3 or 4 bytes in the image's byte order.
uint32_t PixelValue(const std::vector<uint8_t>& bytes, size_t offset, int size, bool lsbFirst)
{
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        const uint8_t byte = bytes[offset + (lsbFirst ? size - 1 - i : i)];
        value = value << 8 | byte;
    }
    return value;
}

int MaskedChannel(uint32_t pixel, uint32_t mask)
{
    if (mask == 0) return -1;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    return int((pixel & mask) >> shift);
}

std::vector<uint8_t> TakeScreenshot(const char* display)
{
    const std::string command = std::string("xwd -root -silent -display ") + display;
    std::vector<uint8_t> bytes;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return bytes;
    uint8_t chunk[65536];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    pclose(pipe);
    return bytes;
}

// XWD header words: 0 header size, 4 width, 5 height, 7 byte order,
// 11 bits per pixel, 12 bytes per line, 14-16 colour masks, 19 colour count.
ScreenPixel ReadXwdPixel(const std::vector<uint8_t>& xwd, int x, int y)
{
    const ScreenPixel none{-1, -1, -1};
    if (xwd.size() < 100) return none;
    auto word = [&](int index) { return BigEndianWord(xwd, size_t(index) * 4); };
    const int size = int(word(11)) / 8;
    if ((size != 3 && size != 4) || x < 0 || y < 0 || uint32_t(x) >= word(4) || uint32_t(y) >= word(5)) return none;
    const size_t offset = word(0) + size_t(word(19)) * 12 + size_t(y) * word(12) + size_t(x) * size;
    if (offset + size > xwd.size()) return none;
    const uint32_t pixel = PixelValue(xwd, offset, size, word(7) == 0);
    return {MaskedChannel(pixel, word(14)), MaskedChannel(pixel, word(15)), MaskedChannel(pixel, word(16))};
}

class XvfbEnvironment final : public testing::Environment {
public:
    void SetUp() override
    {
        std::string xvfb;
        if (!FindOnPath("Xvfb", xvfb)) return;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        m_pid = fork();
        ASSERT_GE(m_pid, 0);
        if (m_pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        const std::string number = ReadDisplayNumber(fds[0]);
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        m_display = ":" + number;
        setenv("DISPLAY", m_display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        unsetenv("WAYLAND_DISPLAY");
    }

    void TearDown() override
    {
        SDL_Quit();
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    const char* Display() const { return m_display.empty() ? nullptr : m_display.c_str(); }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

XvfbEnvironment* const s_environment =
    static_cast<XvfbEnvironment*>(testing::AddGlobalTestEnvironment(new XvfbEnvironment));

}  // namespace

const char* XvfbDisplayName() { return s_environment->Display(); }

ScreenPixel ScreenshotPixel(int x, int y)
{
    if (XvfbDisplayName() == nullptr) return {-1, -1, -1};
    return ReadXwdPixel(TakeScreenshot(XvfbDisplayName()), x, y);
}
