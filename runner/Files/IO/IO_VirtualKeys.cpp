#include "Files/IO/IO_VirtualKeys.h"

#include <array>
#include <vector>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/IO/IO_Input.h"

SInputEvent g_InputEvents[MAX_INPUT_EVENTS] = {};
uint32_t g_LastVirtualKeys = 0;
VirtualKeyOverlayDraw g_pVirtualKeyOverlayDraw = nullptr;

namespace {

constexpr uint16_t KEY_IN_USE = 1;
constexpr uint16_t KEY_SHOWN = 2;
constexpr int MASK_BITS = 32;
constexpr float OVERLAY_DEPTH = 0.5f;
constexpr uint32_t OVERLAY_WHITE = 0xFFFFFFFFu;

bool InUse(const SVirtualKeyDef& key) { return (key.flags & KEY_IN_USE) != 0; }

bool Contains(const SVirtualKeyDef& key, int x, int y) {
    return key.x <= x && x < key.right && key.y <= y && y < key.bottom;
}

// Slots 0-31 under the GUI position.
uint32_t HitSlots(int x, int y) {
    uint32_t mask = 0;
    for (int k = 0; k < MASK_BITS && k < g_NumSoftwareKeys; ++k)
        if (InUse(g_pVirtualKeys[k]) && Contains(g_pVirtualKeys[k], x, y)) mask |= 1u << k;
    return mask;
}

// Every pending contact, in GUI coordinates, against the keys; the
// contacts are consumed.
uint32_t CollectHits() {
    const float* m = g_ScreenToGUITransform;
    uint32_t mask = 0;
    for (SInputEvent& contact : g_InputEvents) {
        if (contact.flags >= 0) continue;
        const auto x = static_cast<float>(contact.x);
        const auto y = static_cast<float>(contact.y);
        const auto gx = static_cast<int>(x * m[0] + y * m[4] + m[12]);
        const auto gy = static_cast<int>(x * m[1] + y * m[5] + m[13]);
        mask |= HitSlots(gx, gy);
        contact.flags = 0;
    }
    return mask;
}

void ApplyKey(int key, bool hit, bool changed) {
    if (hit) {
        IO_KeyDown[key] = 1;
        if (changed) IO_KeyPressed[key] = 1;
    } else if (changed) {
        IO_KeyDown[key] = 0;
        IO_KeyReleased[key] = 1;
    }
}

void WriteS32(IBuffer* buffer, int32_t value) {
    RValue field{};
    field.kind = VALUE_REAL;
    field.val = value;
    buffer->Write(buffer_s32, &field);
}

void WriteS16(IBuffer* buffer, int16_t value) {
    RValue field{};
    field.kind = VALUE_REAL;
    field.val = value;
    buffer->Write(buffer_s16, &field);
}

// Typed reads that remember a failure.
struct Reader {
    IBuffer* buffer;
    bool ok = true;

    int32_t Next(eBuffer_Type type) {
        RValue field{};
        ok = buffer->Read(type, &field) == 0 && buffer->m_Tell <= buffer->m_Size && ok;
        return ok ? static_cast<int32_t>(REAL_RValue_Ex(&field)) : 0;
    }
};

SVirtualKeyDef ReadSlot(Reader& in) {
    SVirtualKeyDef key{};
    key.flags = static_cast<uint16_t>(in.Next(buffer_s16));
    key.index = static_cast<int16_t>(in.Next(buffer_s16));
    for (int32_t* field : {&key.x, &key.y, &key.right, &key.bottom, &key.width, &key.height})
        *field = in.Next(buffer_s32);
    for (int spare = 0; spare < 2; ++spare) in.Next(buffer_s32);
    key.key = in.Next(buffer_s32);
    key.state2 = in.Next(buffer_s32);
    return key;
}

// GUI position to window pixels across the drawing area.
float GuiToWindow(int value, int guiSize, int deviceSize, int offset) {
    const int size = guiSize == -1 ? deviceSize : guiSize;
    return static_cast<float>(value) / static_cast<float>(size) * static_cast<float>(deviceSize - 2 * offset) +
           static_cast<float>(offset);
}

void AddRectangle(std::vector<SVirtualKeyVertex>& out, const SVirtualKeyDef& key, int ox, int oy) {
    const float x1 = GuiToWindow(key.x, g_GUI_Width, g_DeviceWidth, ox);
    const float y1 = GuiToWindow(key.y, g_GUI_Height, g_DeviceHeight, oy);
    const float x2 = GuiToWindow(key.right, g_GUI_Width, g_DeviceWidth, ox);
    const float y2 = GuiToWindow(key.bottom, g_GUI_Height, g_DeviceHeight, oy);
    for (const auto& [x, y] : {std::array{x1, y1}, {x2, y1}, {x2, y2}, {x2, y2}, {x1, y2}, {x1, y1}})
        out.push_back({x, y, OVERLAY_DEPTH, OVERLAY_WHITE, 0.0f, 0.0f});
}

}  // namespace

void VirtualKeys_Init() {
    for (SInputEvent& contact : g_InputEvents) contact = SInputEvent{};
    DeleteAllVirtualKeys();
    g_LastVirtualKeys = 0;
}

SVirtualKeyDef* AllocateVirtualKey() {
    for (int i = 0; i < g_NumSoftwareKeys; ++i)
        if (!InUse(g_pVirtualKeys[i])) return &g_pVirtualKeys[i];
    return nullptr;
}

void FreeVirtualKey(SVirtualKeyDef* key) {
    if (key != nullptr) key->flags = 0;
}

void FreeVirtualKey(int index) {
    if (index >= 0 && index < g_NumSoftwareKeys) FreeVirtualKey(&g_pVirtualKeys[index]);
}

void DeleteAllVirtualKeys() {
    for (int i = 0; i < g_NumSoftwareKeys; ++i) FreeVirtualKey(i);
}

void VirtualKeys_Serialise(IBuffer* buffer) {
    WriteS32(buffer, VIRTUAL_KEYS_MAGIC);
    WriteS32(buffer, g_NumSoftwareKeys);
    for (int i = 0; i < g_NumSoftwareKeys; ++i) {
        const SVirtualKeyDef& key = g_pVirtualKeys[i];
        WriteS16(buffer, static_cast<int16_t>(key.flags));
        WriteS16(buffer, key.index);
        for (int32_t value : {key.x, key.y, key.right, key.bottom, key.width, key.height, 0, 0, key.key, key.state2})
            WriteS32(buffer, value);
    }
}

bool VirtualKeys_DeSerialise(IBuffer* buffer) {
    Reader in{buffer};
    if (in.Next(buffer_s32) != VIRTUAL_KEYS_MAGIC || !in.ok) return false;
    const int32_t count = in.Next(buffer_s32);
    std::vector<SVirtualKeyDef> slots;
    for (int32_t i = 0; i < count && in.ok; ++i) {
        const SVirtualKeyDef key = ReadSlot(in);
        if (i < g_NumSoftwareKeys) slots.push_back(key);
    }
    if (!in.ok) return false;
    for (size_t i = 0; i < slots.size(); ++i) g_pVirtualKeys[i] = slots[i];
    return true;
}

void ProcessVirtualKeys() {
    const uint32_t mask = CollectHits();
    const uint32_t changed = mask ^ g_LastVirtualKeys;
    for (int k = 0; k < g_NumSoftwareKeys; ++k) {
        const SVirtualKeyDef& key = g_pVirtualKeys[k];
        if (!InUse(key) || key.key < 1 || key.key >= IO_KEY_COUNT) continue;
        const uint32_t bit = k < MASK_BITS ? 1u << k : 0u;
        ApplyKey(key.key, (mask & bit) != 0, (changed & bit) != 0);
    }
    g_LastVirtualKeys = mask;
}

void IO_Render() {
    std::vector<SVirtualKeyVertex> vertices;
    int ox = 0, oy = 0, right = 0, bottom = 0;
    Get_FullScreenOffset(&ox, &oy, &right, &bottom);
    for (int i = 0; i < g_NumSoftwareKeys; ++i)
        if ((g_pVirtualKeys[i].flags & KEY_SHOWN) != 0) AddRectangle(vertices, g_pVirtualKeys[i], ox, oy);
    if (vertices.empty() || g_pVirtualKeyOverlayDraw == nullptr) return;
    g_pVirtualKeyOverlayDraw(vertices.data(), static_cast<int>(vertices.size()));
}

int IO_KeycodeToImGuiKeycode(int key) {
    switch (key) {
        case 8: return 523;
        case 13: return 525;
        case 27: return 526;
        case 33: return 517;
        case 34: return 518;
        case 35: return 520;
        case 36: return 519;
        case 37: return 513;
        case 38: return 515;
        case 39: return 514;
        case 40: return 516;
        case 45: return 521;
        case 46: return 522;
        default: return 0;
    }
}
