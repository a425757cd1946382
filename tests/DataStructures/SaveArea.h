// A temporary save area (under $XDG_DATA_HOME) and bundle folder for the
// tests of containers read from and written to files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Files/Code/Code_String.h"
#include "Files/IO/LoadSave.h"
#include "Platform/Platform_Paths.h"

namespace dstest {

class SaveArea {
public:
    SaveArea() {
        char pattern[] = "/tmp/molvane-ds.XXXXXX";
        EXPECT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_bundle = m_root + "/game/";
        std::filesystem::create_directories(m_bundle);
        setenv("XDG_DATA_HOME", (m_root + "/data").c_str(), 1);
        SetGameIdentifier("molvane");
        GetSavePrePend();
        m_oldWorkingDirectory = g_pWorkingDirectory;
        g_pWorkingDirectory = ZubStrDup(m_bundle.c_str());
        SetFilePrePend(m_bundle.c_str());
    }
    ~SaveArea() {
        ZubFree(g_pWorkingDirectory);
        g_pWorkingDirectory = m_oldWorkingDirectory;
        SetFilePrePend(nullptr);
        unsetenv("XDG_DATA_HOME");
        SetGameIdentifier("molvane");
        std::filesystem::remove_all(m_root);
    }
    SaveArea(const SaveArea&) = delete;
    SaveArea& operator=(const SaveArea&) = delete;

    // Writes the bytes to the save area (or the bundle) under the name.
    void Write(const std::string& name, const std::string& bytes, bool bundle = false) const {
        const std::string path = bundle ? m_bundle + name : Path(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::string Path(const std::string& name) {
        char out[2048];
        LoadSave::_GetSaveFileName(out, sizeof out, name.c_str());
        return out;
    }

private:
    std::string m_root;
    std::string m_bundle;
    char* m_oldWorkingDirectory = nullptr;
};

}  // namespace dstest
