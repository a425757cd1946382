#include "Files/Run/Run_SaveGame.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "Files/Buffer/IBuffer.h"
#include "Files/Camera/Camera_Manager.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Global.h"
#include "Files/Code/VM_Exec.h"
#include "Files/IO/LoadSave.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Object/Object_Class.h"
#include "Files/Room/Room_Draw.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Handle_Collision.h"
#include "Files/Run/Run_Main.h"
#include "Files/Run/Run_Room.h"
#include "Files/Run/Run_Standins.h"
#include "Files/Runner/Runner_Form.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int kSaveBufferSize = 131072;
constexpr const char* kLoadQueued = "WARNING: Load game being ignored due to load game already queued\n";

// The buffer to load at the next step; the file buffer owns it when the
// load came from a file, the script copy when it came from a script's buffer
// (which the script may delete before the load runs).
IBuffer* s_PendingLoadBuffer = nullptr;
std::unique_ptr<IBuffer> s_PendingFileBuffer;
std::unique_ptr<IBuffer> s_PendingScriptCopy;
int s_SaveGameVersion = 0;

// Thrown by a load view read that runs past the saved bytes.
struct LoadOverrun {};

// A read-only view of the saved bytes: a read past them stops the load, so
// counts read from the file never drive reads beyond it.
class LoadView : public Buffer_Standard {
public:
    explicit LoadView(const IBuffer& source)
        : Buffer_Standard(source.m_pData, source.m_Size, buffer_fixed, source.m_Alignment, false) {}

    int Read(eBuffer_Type type, RValue* result) override {
        if (IBuffer::Read(type, result) != 0 || m_Tell > m_Size) throw LoadOverrun{};
        return 0;
    }
};

void WriteNumber(IBuffer* buffer, eBuffer_Type type, double value) {
    RValue field{};
    field.val = value;
    field.kind = VALUE_REAL;
    buffer->Write(type, &field);
}

void WriteS32(IBuffer* buffer, int32_t value) { WriteNumber(buffer, buffer_s32, value); }

void WriteCaption(IBuffer* buffer, const RefString* caption) {
    buffer->Write(caption != nullptr && caption->get() != nullptr ? caption->get() : "");
}

// Typed reads that remember whether one of them failed.
class SaveReader {
public:
    explicit SaveReader(IBuffer* buffer) : m_buffer(buffer) {}

    int32_t S32() { return static_cast<int32_t>(Number(buffer_s32)); }
    bool Flag() { return S32() != 0; }
    double F64() { return Number(buffer_f64); }
    std::string Text() {
        RValue field{};
        m_ok = m_buffer->Read(buffer_string, &field) == 0 && field.Kind() == VALUE_STRING &&
               m_buffer->m_Tell <= m_buffer->m_Size && m_ok;
        std::string text = m_ok && field.pRefString->get() != nullptr ? field.pRefString->get() : "";
        FREE_RValue(&field);
        return text;
    }
    bool Ok() const { return m_ok; }

private:
    double Number(eBuffer_Type type) {
        RValue field{};
        m_ok = m_buffer->Read(type, &field) == 0 && m_ok;
        return m_ok ? REAL_RValue_Ex(&field) : 0.0;
    }

    IBuffer* m_buffer;
    bool m_ok = true;
};

void WriteGlobalState(IBuffer* buffer) {
    WriteS32(buffer, SAVEGAME_VERSION);
    for (int value : {Game_Id, Current_Room, New_Room, Transition_Kind, Score, int{Score_ShowCaption},
                      int{Score_ShowCaptionSet}})
        WriteS32(buffer, value);
    WriteCaption(buffer, Score_Caption);
    WriteS32(buffer, Lives);
    WriteS32(buffer, Lives_ShowCaption ? 1 : 0);
    WriteCaption(buffer, Lives_Caption);
    WriteNumber(buffer, buffer_f64, Health);
    WriteS32(buffer, Health_ShowCaption ? 1 : 0);
    WriteCaption(buffer, Health_Caption);
    for (int value : {Cursor_Sprite, Cursor_Subimage, int{Draw_Automatic}}) WriteS32(buffer, value);
}

void WriteRooms(IBuffer* buffer) {
    WriteS32(buffer, static_cast<int32_t>(Run_Room_List.size()));
    WriteS32(buffer, room_maxid);
    WriteS32(buffer, room_maxtileid);
    for (CRoom* room : Run_Room_List) {
        WriteS32(buffer, room != nullptr ? 1 : 0);
        if (room != nullptr) room->Serialise(buffer);
    }
}

void ReplaceCaption(RefString*& caption, const std::string& text) {
    if (caption != nullptr) caption->dec();
    caption = new RefString(text.c_str());
}

void ApplyGlobalState(const SavedGameState& state) {
    Game_Id = state.gameId;
    Current_Room = state.currentRoom;
    New_Room = state.newRoom;
    Transition_Kind = state.transitionKind;
    Score = state.score;
    Score_ShowCaption = state.scoreShowCaption;
    Score_ShowCaptionSet = state.scoreShowCaptionSet;
    ReplaceCaption(Score_Caption, state.scoreCaption);
    Lives = state.lives;
    Lives_ShowCaption = state.livesShowCaption;
    ReplaceCaption(Lives_Caption, state.livesCaption);
    Health = state.health;
    Health_ShowCaption = state.healthShowCaption;
    ReplaceCaption(Health_Caption, state.healthCaption);
    Cursor_Sprite = state.cursorSprite;
    Cursor_Subimage = state.cursorSubimage;
    Draw_Automatic = state.drawAutomatic;
}

// Deletes a room read from a save that never became part of the game: its
// instances were never registered, so no event runs for them.
struct ScratchRoomDeleter {
    void operator()(CRoom* room) const {
        for (CRoomInstanceList* list : {&room->m_Active, &room->m_Deactive}) {
            while (CInstance* instance = list->m_pFirst) {
                list->Remove(instance);
                if (g_fGarbageCollection) RemoveGlobalObject(instance);
                delete instance;
            }
        }
        delete room;
    }
};
using ScratchRoom = std::unique_ptr<CRoom, ScratchRoomDeleter>;

// Everything of a save past the global variables, read before any of it
// is applied.
struct SavedRooms {
    int maxId = 0;
    int maxTileId = 0;
    std::vector<ScratchRoom> slots;
};

bool IsRoomChangeCode(int code) {
    return code == ROOM_NO_CHANGE || code == ROOM_GAME_END || code == ROOM_GAME_RESTART ||
           code == ROOM_GAME_ABORT || (code >= 0 && code < Room_Number());
}

bool ReadRooms(IBuffer* buffer, int currentRoom, SavedRooms& out) {
    SaveReader reader(buffer);
    const int32_t count = reader.S32();
    out.maxId = reader.S32();
    out.maxTileId = reader.S32();
    if (!reader.Ok() || count < 0 || count > Room_Number()) {
        dbg_csol.Output("Game load: %d room slots where the game has %d rooms\n", count, Room_Number());
        return false;
    }
    out.slots.resize(static_cast<size_t>(count));
    for (ScratchRoom& slot : out.slots) {
        if (reader.S32() == 0) continue;
        slot.reset(new CRoom());
        slot->DeSerialise(buffer, false);
    }
    if (currentRoom < 0 || currentRoom >= count || out.slots[static_cast<size_t>(currentRoom)] == nullptr) {
        dbg_csol.Output("Game load: the current room %d is not among the saved rooms\n", currentRoom);
        return false;
    }
    return reader.Ok();
}

// Puts the global variables back as they were unless the load commits.
class GlobalsBackup {
public:
    GlobalsBackup() : m_saved(kSaveBufferSize, buffer_grow, 1) { Variable_Global_Serialise(&m_saved); }
    // The snapshot is sound by construction: a member count that changed
    // with the failed load must not stop it going back.
    ~GlobalsBackup() {
        if (!m_armed) return;
        const uint8_t suppress = std::exchange(g_fSuppressErrors, 1);
        const uint8_t occurred = Code_Error_Occured;
        m_saved.Seek(buffer_seek_start, 0);
        Variable_Global_DeSerialise(&m_saved, true);
        Code_Error_Occured = occurred;
        g_fSuppressErrors = suppress;
    }
    GlobalsBackup(const GlobalsBackup&) = delete;
    GlobalsBackup& operator=(const GlobalsBackup&) = delete;

    void Arm() { m_armed = true; }
    void Commit() { m_armed = false; }

private:
    Buffer_Standard m_saved;
    bool m_armed = false;
};

void DestroyRuntimeRooms() {
    Run_Room_Set(nullptr);
    for (CRoom* room : Run_Room_List) {
        if (room == nullptr) continue;
        for (CViewHox* view : room->m_Views) view->m_cameraId = -1;
        delete room;
    }
    Run_Room_List.clear();
}

// The loaded current room's instances join their types and the id map.
void RegisterInstances(CRoom* room) {
    for (CRoomInstanceList* list : {&room->m_Active, &room->m_Deactive}) {
        for (CInstance* instance = list->m_pFirst; instance != nullptr; instance = instance->i_roomnext) {
            if (instance->i_object != nullptr) instance->i_object->AddInstance(instance);
            if (CInstance::Find(instance->i_id) == nullptr) instance->SetID(instance->i_id, true);
        }
    }
}

void Commit(const SavedGameState& state, SavedCameras& cameras, SavedRooms& rooms) {
    ApplyGlobalState(state);
    g_CM.ApplyBlock(cameras);
    if (Run_Room != nullptr) {
        GeneratePersistentLists(false);
        Run_Room->ClearInstances(true);
        Run_Room->ClearDeactiveInstances(true);
    }
    DestroyRuntimeRooms();
    room_maxid = rooms.maxId;
    room_maxtileid = rooms.maxTileId;
    for (ScratchRoom& slot : rooms.slots) Run_Room_List.push_back(slot.release());
    Run_Room_Set(Run_Room_List[static_cast<size_t>(Current_Room)]);
    Draw_Room_SetSize();
    RestorePersistentInstances();
    RegisterInstances(Run_Room);
    RebuildTree(true);
}

bool ReadSavedGame(IBuffer* buffer, bool fromScriptBuffer, SavedGameState& state, GlobalsBackup& backup,
                   SavedCameras& cameras, SavedRooms& rooms) {
    if (!GlobalState_DeSerialise(buffer, state)) return false;
    if (!Variable_Global_DeSerialise(buffer, fromScriptBuffer)) return false;
    backup.Arm();
    return CCameraManager::ReadBlock(buffer, cameras) && ReadRooms(buffer, state.currentRoom, rooms) &&
           VirtualKeys_DeSerialise(buffer);
}

// Reads every block of the save, then applies it; false changes nothing.
bool LoadSavedGame(IBuffer* buffer, bool fromScriptBuffer) {
    SavedGameState state;
    GlobalsBackup backup;
    SavedCameras cameras;
    SavedRooms rooms;
    try {
        if (!ReadSavedGame(buffer, fromScriptBuffer, state, backup, cameras, rooms)) return false;
    } catch (const LoadOverrun&) {
        dbg_csol.Output("Game load: the saved game ends too soon\n");
        return false;
    } catch (const ZubErrorException& error) {
        dbg_csol.Output("Game load: %s\n", error.what());
        return false;
    }
    backup.Commit();
    Commit(state, cameras, rooms);
    return true;
}

void QueueLoad(IBuffer* buffer) { s_PendingLoadBuffer = buffer; }

}  // namespace

bool GlobalState_DeSerialise(IBuffer* buffer, SavedGameState& out) {
    SaveReader reader(buffer);
    out.version = reader.S32();
    if (!reader.Ok()) return false;
    s_SaveGameVersion = out.version;
    if (out.version != SAVEGAME_VERSION) {
        dbg_csol.Output("Game load: saved game version %d, this game reads version %d\n", out.version,
                        SAVEGAME_VERSION);
        return false;
    }
    out.gameId = reader.S32();
    out.currentRoom = reader.S32();
    out.newRoom = reader.S32();
    out.transitionKind = reader.S32();
    out.score = reader.S32();
    out.scoreShowCaption = reader.Flag();
    out.scoreShowCaptionSet = reader.Flag();
    out.scoreCaption = reader.Text();
    out.lives = reader.S32();
    out.livesShowCaption = reader.Flag();
    out.livesCaption = reader.Text();
    out.health = reader.F64();
    out.healthShowCaption = reader.Flag();
    out.healthCaption = reader.Text();
    out.cursorSprite = reader.S32();
    out.cursorSubimage = reader.S32();
    out.drawAutomatic = reader.Flag();
    if (reader.Ok() && !IsRoomChangeCode(out.newRoom)) {
        dbg_csol.Output("Game load: %d is no room change\n", out.newRoom);
        return false;
    }
    return reader.Ok();
}

bool Command_SaveGame(IBuffer* buffer) {
    if (buffer == nullptr) return false;
    WriteGlobalState(buffer);
    Variable_Global_Serialise(buffer);
    g_CM.Serialize(buffer);
    WriteRooms(buffer);
    VirtualKeys_Serialise(buffer);
    return true;
}

bool Command_SaveGame(const char* fileName) {
    Buffer_Standard buffer(kSaveBufferSize, buffer_grow, 1);
    Command_SaveGame(&buffer);
    if (LoadSave::WriteFile(fileName, buffer.m_pData, buffer.m_UsedSize)) return true;
    dbg_csol.Output("WARNING: Game save failed, %s could not be written\n", fileName != nullptr ? fileName : "");
    return false;
}

bool Command_LoadGame(IBuffer* buffer, int index) {
    if (s_PendingFileBuffer != nullptr) {
        dbg_csol.Output("%s", kLoadQueued);
        return false;
    }
    if (buffer == nullptr) {
        dbg_csol.Output("WARNING: No buffer available for %d\n", index);
        return false;
    }
    auto copy = std::make_unique<Buffer_Standard>(buffer->m_Size, buffer_fixed, buffer->m_Alignment);
    if (buffer->m_Size > 0 && copy->m_pData != nullptr)
        std::memcpy(copy->m_pData, buffer->m_pData, static_cast<size_t>(buffer->m_Size));
    s_PendingScriptCopy = std::move(copy);
    QueueLoad(s_PendingScriptCopy.get());
    return true;
}

bool Command_LoadGame(const char* fileName) {
    if (fileName == nullptr) {
        dbg_csol.Output("WARNING: Game load failed, null filename passed\n");
        return false;
    }
    int size = 0;
    void* block = nullptr;
    if (LoadSave::SaveFileExists(fileName))
        block = LoadSave::ReadSaveFile(fileName, &size);
    else if (LoadSave::BundleFileExists(fileName))
        block = LoadSave::ReadBundleFile(fileName, &size);
    if (block == nullptr) {
        char path[4096];
        LoadSave::_GetBundleFileName(path, sizeof(path), fileName);
        dbg_csol.Output("WARNING: Game load failed, %s not found\n", path[0] != '\0' ? path : fileName);
        return false;
    }
    auto buffer = std::make_unique<Buffer_Standard>(size, buffer_grow, 1);
    if (size > 0 && buffer->m_pData != nullptr) std::memcpy(buffer->m_pData, block, static_cast<size_t>(size));
    MemoryManager::Free(block, false);
    if (s_PendingFileBuffer != nullptr) {
        dbg_csol.Output("%s", kLoadQueued);
        return false;
    }
    s_PendingFileBuffer = std::move(buffer);
    QueueLoad(s_PendingFileBuffer.get());
    return true;
}

bool Check_LoadGameState() {
    if (s_PendingLoadBuffer == nullptr) return false;
    IBuffer* source = std::exchange(s_PendingLoadBuffer, nullptr);
    const std::unique_ptr<IBuffer> fileBuffer = std::move(s_PendingFileBuffer);
    const std::unique_ptr<IBuffer> scriptCopy = std::move(s_PendingScriptCopy);
    if (source->m_Tell != 0) source->Seek(buffer_seek_start, 0);
    LoadView view(*source);
    const bool loaded = LoadSavedGame(&view, fileBuffer == nullptr);
    if (!loaded) dbg_csol.Output("WARNING: Game load failed, nothing was changed\n");
    return loaded;
}

int Get_SaveGameVersion() { return s_SaveGameVersion; }

void SaveGame_ClearPending() {
    s_PendingLoadBuffer = nullptr;
    s_PendingFileBuffer.reset();
    s_PendingScriptCopy.reset();
}
