#include "Files/Support/DS_Serialise.h"

#include <cstring>
#include <string>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/VM_ContextStack.h"
#include "Files/Support/Support_Stream.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

namespace {

// Nesting of arrays beyond this marks a corrupt text (and would exhaust
// the stack).
constexpr int kMaxArrayDepth = 1024;

void SetUndefined(RValue* value) {
    value->v64 = 0;
    value->flags = 0;
    value->kind = VALUE_UNDEFINED;
}

void Release(RValue* value) {
    FREE_RValue(value);
    SetUndefined(value);
}

int64_t Remaining(const CStream* stream) {
    const int64_t left = stream->m_Size - stream->m_Position;
    return left > 0 ? left : 0;
}

// Kinds whose value the current form cannot hold: written as their kind
// only and read back as undefined.
bool IsUnsupportedKind(uint32_t kind) {
    switch (kind) {
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_UNDEFINED:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_REF: return false;
    default: return true;
    }
}

// ---------------------------------------------------------------- writing

void WriteArray(CStream* stream, const RValue* value) {
    RefDynamicArrayOfRValue* array = value->pArray;
    const int32_t count = array != nullptr ? array->length : 0;
    stream->WriteInteger(count);
    for (int32_t i = 0; i < count; ++i) WriteValue(stream, &array->m_Array[i]);
}

const char* TextOf(const RValue* value) { return value->pRefString != nullptr ? value->pRefString->get() : nullptr; }

// ---------------------------------------------------------------- reading

// The smallest number of bytes one value of the read code occupies.
int64_t MinValueBytes(int readCode) {
    return readCode == DS_READ_LEGACY ? 4 + 8 + 4 : 4;
}

// A string field: int32 length, then that many bytes, all present.
bool ReadText(CStream* stream, RValue* value) {
    const int32_t length = stream->ReadInteger();
    if (length < 0 || length > Remaining(stream)) return false;
    std::string text(static_cast<size_t>(length), '\0');
    stream->Read(text.data(), length);
    ZubSetString(value, text.c_str());
    return true;
}

class ValueReader {
public:
    ValueReader(CStream* stream, int readCode) : m_pStream(stream), m_readCode(readCode) {}

    bool Read(RValue* value, int depth) {
        Release(value);
        const auto kind = static_cast<uint32_t>(m_pStream->ReadInteger());
        if (m_readCode == DS_READ_LEGACY) return ReadLegacy(value, kind);
        if (kind > VALUE_REF) return Unsupported(kind);
        if (kind == VALUE_ARRAY) return ReadArrayOfCode(value, depth);
        if (m_readCode == DS_READ_ROWS) return ReadRowsKind(value, kind);
        if (IsUnsupportedKind(kind)) return Unsupported(kind);
        return ReadScalar(value, kind);
    }

private:
    static bool Unsupported(uint32_t kind) {
        dbg_csol.Output("Attempting to ReadValue for unsupported type %d\n", static_cast<int>(kind));
        return true;
    }

    // Kind, double and text are always there; the kind picks one.
    bool ReadLegacy(RValue* value, uint32_t kind) {
        const double number = m_pStream->ReadReal();
        if (!ReadText(m_pStream, value)) return false;
        if (kind == VALUE_STRING) return true;
        Release(value);
        value->val = number;
        value->kind = VALUE_REAL;
        return true;
    }

    // Only real and string carry a payload; other kinds keep a zero one.
    bool ReadRowsKind(RValue* value, uint32_t kind) {
        if (kind == VALUE_REAL || kind == VALUE_STRING) return ReadScalar(value, kind);
        value->v64 = 0;
        value->kind = kind;
        return true;
    }

    bool ReadScalar(RValue* value, uint32_t kind) {
        switch (kind) {
        case VALUE_REAL:
        case VALUE_BOOL: value->val = m_pStream->ReadReal(); break;
        case VALUE_STRING: return ReadText(m_pStream, value);
        case VALUE_PTR:
        case VALUE_INT64:
        case VALUE_REF: value->v64 = m_pStream->ReadInteger64(); break;
        case VALUE_INT32: value->v32 = m_pStream->ReadInteger(); break;
        default: break;
        }
        value->kind = kind;
        return true;
    }

    bool ReadArrayOfCode(RValue* value, int depth) {
        if (depth >= kMaxArrayDepth) return false;
        switch (m_readCode) {
        case DS_READ_ROWS: return ReadRows(value, m_pStream->ReadInteger(), depth);
        case DS_READ_FLAT_OR_ROWS: {
            const int32_t rows = m_pStream->ReadInteger();
            if (rows == 1) return ReadElements(value, m_pStream->ReadInteger(), depth);
            return ReadRows(value, rows, depth);
        }
        default: return ReadElements(value, m_pStream->ReadInteger(), depth);
        }
    }

    // An array of `rows` arrays, each an int32 length and its values.
    bool ReadRows(RValue* value, int32_t rows, int depth) {
        if (!MakeArray(value, rows, 4)) return false;
        RValue row{};
        row.kind = VALUE_UNDEFINED;
        bool ok = true;
        for (int32_t r = 0; r < rows && ok; ++r) {
            ok = ReadElements(&row, m_pStream->ReadInteger(), depth + 1);
            Append(value, &row);
            Release(&row);
        }
        return Fail(value, ok);
    }

    // An array of `count` values.
    bool ReadElements(RValue* value, int32_t count, int depth) {
        if (!MakeArray(value, count, MinValueBytes(m_readCode))) return false;
        RValue element{};
        element.kind = VALUE_UNDEFINED;
        bool ok = true;
        for (int32_t i = 0; i < count && ok; ++i) {
            ok = Read(&element, depth + 1);
            Append(value, &element);
            Release(&element);
        }
        return Fail(value, ok);
    }

    // A new array value with room for `count` entries of at least
    // `minBytes` each; false when they cannot be in the stream.
    bool MakeArray(RValue* value, int32_t count, int64_t minBytes) {
        Release(value);
        if (count < 0 || count > Remaining(m_pStream) / minBytes) return false;
        RefDynamicArrayOfRValue* array = ARRAY_RefAlloc();
        if (count > 0) {
            MemoryManager::SetLength(reinterpret_cast<void**>(&array->m_Array),
                                     sizeof(RValue) * static_cast<size_t>(count), __FILE__, __LINE__);
            array->capacity = count;
        }
        value->pArray = array;
        value->kind = VALUE_ARRAY;
        return true;
    }

    static void Append(RValue* arrayValue, const RValue* element) {
        const int height = GetContextStackSize();
        PushContextStack(arrayValue->pArray->m_pHolder);
        AddRValueToArray(arrayValue, element);
        SetContextStackSize(height);
    }

    static bool Fail(RValue* value, bool ok) {
        if (!ok) Release(value);
        return ok;
    }

    CStream* m_pStream;
    int m_readCode;
};

// ---------------------------------------------------------------- older map text

bool IsUpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

int HexValue(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

// A string field: two digits per byte; an odd digit count is malformed.
bool DecodeTextField(const char* digits, size_t count, RValue* out) {
    if (count % 2 != 0) return false;
    std::string text(count / 2, '\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>(HexValue(digits[2 * i]) << 4 | HexValue(digits[2 * i + 1]));
    ZubSetString(out, text.c_str());
    return true;
}

// A real field: up to 16 digits of the bit pattern from the top down.
bool DecodeRealField(const char* digits, size_t count, RValue* out) {
    if (count > 16) return false;
    uint64_t bits = 0;
    for (size_t i = 0; i < count; ++i) bits |= static_cast<uint64_t>(HexValue(digits[i])) << (60 - 4 * i);
    std::memcpy(&out->val, &bits, sizeof(bits));
    out->kind = VALUE_REAL;
    return true;
}

class OldMapParser {
public:
    explicit OldMapParser(const char* text) : m_pText(text) {}

    // One entry; false when malformed. *last is set when the text ended.
    bool Entry(RValue* key, RValue* value, bool* last) {
        const char flags = m_pText[m_pos];
        if (flags < '0' || flags > '3' || m_pText[m_pos + 1] != ':') return false;
        m_pos += 2;
        bool ended = false;
        if (!Field((flags & 1) != 0, key, &ended)) return false;
        if (!Field((flags & 2) != 0, value, &ended)) return false;
        *last = ended;
        return true;
    }

private:
    // Digits, then ',' or ':' or the end of the text. A field after the end
    // is empty.
    bool Field(bool isText, RValue* out, bool* ended) {
        const size_t start = m_pos;
        if (!*ended)
            while (IsUpperHexDigit(m_pText[m_pos])) ++m_pos;
        const size_t count = m_pos - start;
        const bool decoded = isText ? DecodeTextField(m_pText + start, count, out)
                                    : DecodeRealField(m_pText + start, count, out);
        if (!decoded) return false;
        if (*ended) return true;
        const char separator = m_pText[m_pos];
        if (separator == '\0') {
            *ended = true;
            return true;
        }
        if (separator != ',' && separator != ':') return false;
        ++m_pos;
        *ended = m_pText[m_pos] == '\0';
        return true;
    }

    const char* m_pText;
    size_t m_pos = 0;
};

}  // namespace

int DS_ReadCodeOfVersion(int32_t version, int32_t base) {
    if (version == base + 1) return DS_READ_ROWS;
    if (version == base + 2) return DS_READ_FLAT_OR_ROWS;
    if (version == base + 3) return DS_READ_CURRENT;
    return -1;
}

void WriteValue(CStream* stream, const RValue* value) {
    const uint32_t kind = value->Kind();
    stream->WriteInteger(static_cast<int32_t>(kind));
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL: stream->WriteReal(value->val); return;
    case VALUE_STRING: stream->WriteString(TextOf(value)); return;
    case VALUE_ARRAY: WriteArray(stream, value); return;
    case VALUE_PTR:
    case VALUE_INT64:
    case VALUE_REF: stream->WriteInteger64(value->v64); return;
    case VALUE_INT32: stream->WriteInteger(value->v32); return;
    case VALUE_UNDEFINED: return;
    default:
        dbg_csol.Output("Attempting to WriteValue for unsupported type %d\n", static_cast<int>(value->kind));
        return;
    }
}

bool ReadValue(RValue* value, CStream* stream, int readCode) {
    ValueReader reader(stream, readCode);
    return reader.Read(value, 0);
}

bool DS_CountFits(const CStream* stream, int64_t count, int readCode) {
    return count >= 0 && count <= Remaining(stream) / MinValueBytes(readCode);
}

bool DS_IsOldMapText(const char* text) { return text != nullptr && text[0] != '\0' && text[1] == ':'; }

bool DS_ReadOldMapText(const char* text, const std::function<void(const RValue& key, const RValue& value)>& add) {
    if (!DS_IsOldMapText(text)) return false;
    OldMapParser parser(text);
    RValue key{};
    RValue value{};
    SetUndefined(&key);
    SetUndefined(&value);
    bool last = false;
    bool ok = true;
    while (ok && !last) {
        ok = parser.Entry(&key, &value, &last);
        if (ok) add(key, value);
        Release(&key);
        Release(&value);
    }
    return ok;
}
