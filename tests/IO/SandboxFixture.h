// A temporary tree for file-layer tests: the game folder (working directory
// and bundle prefix), the save area under $XDG_DATA_HOME, and an outside
// folder that no script name may reach.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Files/Code/Code_String.h"
#include "Files/IO/LoadSave.h"
#include "Platform/MemoryManager.h"
#include "Platform/Platform_Paths.h"

class SandboxFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/molvane-io.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_game = m_root + "/game/";
        m_outside = m_root + "/outside/";
        std::filesystem::create_directories(m_game);
        std::filesystem::create_directories(m_outside);
        setenv("XDG_DATA_HOME", (m_root + "/data").c_str(), 1);
        SetGameIdentifier("molvane");
        m_save = GetSavePrePend();

        m_oldWorkingDirectory = g_pWorkingDirectory;
        g_pWorkingDirectory = ZubStrDup(m_game.c_str());
        SetFilePrePend(m_game.c_str());
        m_oldLoadList = g_pLoadWhitelist;
        m_oldSaveList = g_pSaveWhitelist;
    }

    void TearDown() override {
        ForgetEntries(&g_pLoadWhitelist, m_oldLoadList);
        ForgetEntries(&g_pSaveWhitelist, m_oldSaveList);
        option_disablesandbox = false;
        ZubFree(g_pWorkingDirectory);
        g_pWorkingDirectory = m_oldWorkingDirectory;
        SetFilePrePend(nullptr);
        unsetenv("XDG_DATA_HOME");
        SetGameIdentifier("molvane");
        std::filesystem::remove_all(m_root);
    }

    static void ForgetEntries(ZubWhitelistFilename** list, ZubWhitelistFilename* keep) {
        while (*list != keep) {
            ZubWhitelistFilename* entry = *list;
            *list = entry->m_pNext;
            MemoryManager::Free(entry->m_pName, false);
            MemoryManager::Free(entry, false);
        }
    }

    static std::string SaveName(const std::string& name) {
        char out[2048];
        LoadSave::_GetSaveFileName(out, sizeof out, name.c_str());
        return out;
    }

    static std::string BundleName(const std::string& name) {
        char out[2048];
        LoadSave::_GetBundleFileName(out, sizeof out, name.c_str());
        return out;
    }

    static void WriteText(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::string m_root;
    std::string m_game;     // working directory and bundle prefix
    std::string m_save;     // save prefix
    std::string m_outside;  // neither area

private:
    char* m_oldWorkingDirectory = nullptr;
    ZubWhitelistFilename* m_oldLoadList = nullptr;
    ZubWhitelistFilename* m_oldSaveList = nullptr;
};
