#include "Files/Room/Event.h"

#include "Files/Code/Code_Main.h"
#include "Files/Room/Wad.h"
#include "Files/Runner/Runner_Form.h"

namespace {

constexpr uint64_t EVENT_RECORD_SIZE = 8;      // action count, first action
constexpr uint64_t ACTION_CODE_INDEX_AT = 32;

}  // namespace

bool CEvent::LoadFromChunk(const WadView& file, uint64_t offset) {
    if (!file.Holds(offset, EVENT_RECORD_SIZE)) return false;
    const uint32_t action = file.U32(offset + 4);
    if (action == 0) return true;
    if (!file.Holds(action + ACTION_CODE_INDEX_AT, 4)) return false;
    const int32_t codeIndex = file.I32(action + ACTION_CODE_INDEX_AT);
    if (codeIndex != -1 && (g_fCompiledToVM || g_fZubC)) m_code = new CCode(codeIndex, false);
    return true;
}
