// Four pads of 26 buttons and 4 axes in the pad table, the async events
// they post, and an empty mapping database afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "Files/IO/IO_Gamepad.h"
#include "Files/IO/IO_GamepadMapping.h"
#include "Files/Run/Run_Events.h"
#include "Files/Support/DS_Core.h"
#include "Files/Support/DS_Map.h"
#include "Files/Support/DS_Native.h"

struct PostedEvent {
    int number;
    std::string type;
    double padIndex;
};

// Takes every queued async event off the list (maps destroyed).
inline std::vector<PostedEvent> TakePostedEvents() {
    std::vector<PostedEvent> events;
    while (g_pHttpHead != nullptr) {
        HttpRequestRecord* record = g_pHttpHead;
        g_pHttpHead = record->m_pNext;
        int32_t map = -1;
        const int number = record->m_pProcess(record, record->m_pData, &map);
        CDS_Map* values = GetDsMap(map);
        ZubRValue key;
        ZubCreateString(&key, "event_type");
        const MapStore* type = values->Find(&key);
        ZubCreateString(&key, "pad_index");
        const MapStore* index = values->Find(&key);
        events.push_back({number, ZubGetString(&type->v, 0), index != nullptr ? REAL_RValue_Ex(&index->v) : -99});
        themaps.Destroy(map);
        record->m_pCleanup(record);
        delete record;
    }
    return events;
}

inline void ClearPadTable() {
    for (int i = 0; i < HoxGamePad::msGamePadCount; ++i) {
        delete HoxGamePad::ms_ppGamePads[i];
        HoxGamePad::ms_ppGamePads[i] = nullptr;
    }
    HoxGamePad::SetGamePadCount(0);
}

inline void FillPadTable() {
    HoxGamePad::SetGamePadCount(4);
    for (int i = 0; i < 4; ++i) HoxGamePad::ms_ppGamePads[i] = new HoxGamePad(26, 4);
}

// Pads, queued events and mappings gone.
inline void ResetGamepads() {
    ClearPadTable();
    TakePostedEvents();
    SGamepadMapping::ClearDatabase();
}

class GamepadFixture : public testing::Test {
protected:
    void SetUp() override { FillPadTable(); }
    void TearDown() override { ResetGamepads(); }

    static HoxGamePad& Pad(int i) { return *HoxGamePad::ms_ppGamePads[i]; }

    // One update with button b and axis a set, the rest zero.
    static void Step(HoxGamePad& pad, std::pair<int, float> button, std::pair<int, float> axis = {0, 0.0f}) {
        std::vector<float> buttons(pad.buttonCount, 0.0f);
        std::vector<float> axes(pad.axisCount, 0.0f);
        buttons[button.first] = button.second;
        axes[axis.first] = axis.second;
        pad.Update(buttons.data(), axes.data());
    }
};
