// A temporary game folder (working directory and bundle) and save area.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Files/Code/Code_String.h"
#include "Platform/Platform_Paths.h"

class SaveArea {
public:
    void Open() {
        char pattern[] = "/tmp/molvane-rooms.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        const std::string game = m_root + "/game/";
        std::filesystem::create_directories(game);
        setenv("XDG_DATA_HOME", (m_root + "/data").c_str(), 1);
        SetGameIdentifier("molvane");
        m_oldWorkingDirectory = g_pWorkingDirectory;
        g_pWorkingDirectory = ZubStrDup(game.c_str());
        SetFilePrePend(game.c_str());
    }
    void Close() {
        ZubFree(g_pWorkingDirectory);
        g_pWorkingDirectory = m_oldWorkingDirectory;
        SetFilePrePend(nullptr);
        unsetenv("XDG_DATA_HOME");
        SetGameIdentifier("molvane");
        std::filesystem::remove_all(m_root);
    }
    // The save-area path of a file.
    static std::string SavePath(const char* name) { return std::string(GetSavePrePend()) + name; }

private:
    std::string m_root;
    char* m_oldWorkingDirectory = nullptr;
};
