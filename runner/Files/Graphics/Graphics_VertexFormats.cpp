#include "Files/Graphics/Graphics_VertexFormats.h"

#include <epoxy/gl.h>

#include <iterator>
#include <utility>
#include <memory>
#include <unordered_map>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/RValue.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManagerM.h"
#include "Files/Code/Javascript_Objects.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Instance/ZubObject.h"

namespace {

std::unordered_map<int, std::unique_ptr<VertexFormat>> g_vertexformats;
VertexFormat* g_lastVF = nullptr;
int g_currVertexFormatID = 0;
std::unique_ptr<VertexFormat> g_NewFormat;
uint32_t g_FormatBit = 0;
VertexFormat* g_ActiveVertexFormat = nullptr;

void MakeFormatRef(RValue& result, int id)
{
    result.v64 = int64_t(uint64_t(REF_VERTEX_FORMAT) << 32 | uint32_t(id));
    result.flags = 0;
    result.kind = VALUE_REF;
}

void SetReal(RValue& result, double value)
{
    result.val = value;
    result.flags = 0;
    result.kind = VALUE_REAL;
}

void AddElement(const char* name, int type, int usage)
{
    if (!g_NewFormat) ZubError("%s(): haven't started a new format.", name);
    if (g_FormatBit == 0) ZubError("%s(): Too many elements", name);
    g_NewFormat->Add(type, usage, g_FormatBit);
    g_FormatBit <<= 1;
}

void F_VertexFormatBegin(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    SetReal(result, -1.0);
    if (argc != 0) ZubError("vertex_format_begin(): Illegal argument count");
    if (g_NewFormat) ZubError("vertex_format_begin(): Can't start a new format, still creating another one.");
    g_NewFormat = std::make_unique<VertexFormat>();
    g_FormatBit = 1;
}

void F_VertexFormatEnd(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    if (!g_NewFormat) ZubError("vertex_format_end(): Can't end format, you haven't started one yet.");
    const VertexFormat* format = AddVertexFormat(g_NewFormat.release());
    g_FormatBit = 0;
    MakeFormatRef(result, format->id);
}

void F_VertexFormatDelete(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Graphics::Flush();
    const auto found = g_vertexformats.find(int(ZubGetUint32(args, 0)));
    if (found != g_vertexformats.end()) DeleteVertexFormat(found->second.get());
}

void F_VertexFormatExists(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result.val = g_vertexformats.count(int(ZubGetUint32(args, 0))) != 0 ? 1.0 : 0.0;
    result.flags = 0;
    result.kind = VALUE_BOOL;
}

void F_AddPosition(RValue&, CInstance*, CInstance*, int, RValue*)
{
    AddElement("vertex_format_add_position", VT_FLOAT2, VU_Position);
}

void F_AddPosition3d(RValue&, CInstance*, CInstance*, int, RValue*)
{
    AddElement("vertex_format_add_position_3d", VT_FLOAT3, VU_Position);
}

void F_AddNormal(RValue&, CInstance*, CInstance*, int, RValue*)
{
    AddElement("vertex_format_add_normal", VT_FLOAT3, VU_Normal);
}

void F_AddColour(RValue&, CInstance*, CInstance*, int, RValue*)
{
    AddElement("vertex_format_add_colour", VT_COLOUR, VU_Colour);
}

void F_AddTexcoord(RValue&, CInstance*, CInstance*, int, RValue*)
{
    AddElement("vertex_format_add_textcoord", VT_FLOAT2, VU_TextureCoord);
}

void F_AddCustom(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const int type = ZubGetInt32(args, 0);
    int usage = ZubGetInt32(args, 1);
    if (type < VT_FLOAT1 || type > VT_UBYTE4) ZubError("vertex_format_add_custom(): illegal types");
    if (usage < 1 || usage > 14) ZubError("vertex_format_add_custom(): illegal usage");
    if (usage == 5 || usage == 6) usage = VU_TextureCoord;
    AddElement("vertex_format_add_custom", type, usage);
}

ZubObjectBase* NewStruct()
{
    ZubObjectBase* object = ZubObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_ZUBOBJECTBASE);
    JS_GenericObjectConstructor(object);
    return object;
}

RValue ObjectValue(ZubObjectBase* object)
{
    RValue value{};
    value.pObj = object;
    value.kind = VALUE_OBJECT;
    return value;
}

void F_VertexFormatGetInfo(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const VertexFormat* format = GetVertexFormat(ZubGetRef(args, 0, REF_VERTEX_FORMAT,
                                                           static_cast<ZubRefValidator>(nullptr), true));
    if (!format) return;
    ZubObjectBase* info = NewStruct();
    result = ObjectValue(info);
    info->Add("stride", double(format->stride), 0);
    info->Add("num_elements", double(format->Count()), 0);
    RValue elements{};
    CreateArray(&elements, 0);
    for (const VertexElement& e : format->elements) {
        ZubObjectBase* element = NewStruct();
        element->Add("usage", double(e.usage), 0);
        element->Add("type", double(e.type), 0);
        element->Add("size", double(VertexFormat::GetTypeSize(e.type)), 0);
        element->Add("offset", double(e.offset), 0);
        const RValue value = ObjectValue(element);
        AddRValueToArray(&elements, &value);
    }
    info->Add("elements", elements, 0);
    FREE_RValue(&elements);
}

struct GLAttribType {
    GLint size;
    GLenum type;
    GLboolean normalised;
};

GLAttribType AttribType(int type)
{
    switch (type) {
    case VT_COLOUR: return {4, GL_UNSIGNED_BYTE, GL_TRUE};
    case VT_UBYTE4: return {4, GL_UNSIGNED_BYTE, GL_FALSE};
    default: return {GLint(type), GL_FLOAT, GL_FALSE};
    }
}

const VertexElement* FirstOfUsage(const VertexFormat& format, int usage)
{
    for (const VertexElement& element : format.elements)
        if (element.usage == usage) return &element;
    return nullptr;
}

// Points the attribute at the format's first element of the usage; a shader
// attribute the format lacks reads the constant instead of an array.
void PointAttrib(int location, const VertexFormat& format, int usage, const uint8_t* data, const float constant[4])
{
    if (location < 0) return;
    const VertexElement* element = FirstOfUsage(format, usage);
    if (!element) {
        glDisableVertexAttribArray(GLuint(location));
        glVertexAttrib4fv(GLuint(location), constant);
        return;
    }
    const GLAttribType t = AttribType(element->type);
    glVertexAttribPointer(GLuint(location), t.size, t.type, t.normalised, GLsizei(format.stride),
                          data + element->offset);
}

void SwapBytes(uint8_t* data, const int (&at)[4])
{
    std::swap(data[at[0]], data[at[3]]);
    std::swap(data[at[1]], data[at[2]]);
}

}  // namespace

void VertexFormat::EndianSwapBuffer(uint8_t* data, int count, int offset, int size, bool wrap) const
{
    const int s = int(stride);
    if (!data || (size < 0 && wrap) || s == 0) return;
    bool wrapped = false;
    if (size >= 0 && !wrap && offset + count * s > size) count = (size - offset) / s;
    if (wrap) {
        if (count * s > size) count = size / s;
        wrapped = offset + count * s > size;
    }
    int position = wrapped ? offset % size : offset;
    for (int i = 0; i < count; ++i) {
        for (const VertexElement& e : elements) {
            for (int k = 0; k < GetNumElementsInType(e.type); ++k) {
                const int at = position + e.offset + 4 * k;
                if (wrapped)
                    SwapBytes(data, {at % size, (at + 1) % size, (at + 2) % size, (at + 3) % size});
                else
                    SwapBytes(data, {at, at + 1, at + 2, at + 3});
            }
        }
        position = wrapped ? (position + s) % size : position + s;
    }
}

int VertexFormat::GetTypeSize(int type)
{
    return GetNumElementsInType(type) * GetElementSizeInType(type);
}

int VertexFormat::GetNumElementsInType(int type)
{
    if (type >= VT_FLOAT1 && type <= VT_FLOAT4) return type;
    return type == VT_COLOUR || type == VT_UBYTE4 ? 1 : 0;
}

int VertexFormat::GetElementSizeInType(int type)
{
    return type >= VT_FLOAT1 && type <= VT_UBYTE4 ? 4 : 0;
}

void VertexFormat::Add(int type, int usage, uint32_t bit)
{
    const int offset = elements.empty() ? 0 : elements.back().offset + GetTypeSize(elements.back().type);
    elements.push_back({offset, type, usage, bit});
    elementMask |= bit;
    stride = uint32_t(offset + GetTypeSize(type));
    usageMask |= 1u << (usage & 31);
}

bool VertexFormat::Equals(const VertexFormat& other) const
{
    if (elements.size() != other.elements.size()) return false;
    for (size_t i = 0; i < elements.size(); ++i) {
        const VertexElement& a = elements[i];
        const VertexElement& b = other.elements[i];
        if (a.offset != b.offset || a.type != b.type || a.usage != b.usage || a.bit != b.bit) return false;
    }
    return true;
}

VertexFormat* GetVertexFormat(int id)
{
    if (g_lastVF && g_lastVF->id == id) return g_lastVF;
    const auto found = g_vertexformats.find(id);
    g_lastVF = found == g_vertexformats.end() ? nullptr : found->second.get();
    return g_lastVF;
}

bool VertexFormatExists(int id)
{
    return GetVertexFormat(id) != nullptr;
}

VertexFormat* AddVertexFormat(VertexFormat* format)
{
    if (!format) return nullptr;
    format->id = g_currVertexFormatID++ | VERTEX_FORMAT_ID_BIT;
    g_vertexformats[format->id].reset(format);
    return format;
}

void DeleteVertexFormat(VertexFormat* format)
{
    if (!format) return;
    if (g_lastVF == format) g_lastVF = nullptr;
    if (g_ActiveVertexFormat == format) g_ActiveVertexFormat = nullptr;
    g_vertexformats.erase(format->id);
}

void VertexFormat_Set(VertexFormat* format)
{
    g_ActiveVertexFormat = format;
}

void FINALIZE_VertexFormats()
{
    Graphics::Flush();
    g_lastVF = nullptr;
    g_vertexformats.clear();
}

void ClearVertexFormats()
{
    FINALIZE_VertexFormats();
    g_ActiveVertexFormat = nullptr;
    g_NewFormat.reset();
    g_FormatBit = 0;
}

int VertexFormat_BuiltinLayout(int id)
{
    const VertexFormat* format = GetVertexFormat(id);
    if (!format) return 16;
    if (format->usageMask & 1u << VU_Normal) return 36;
    return format->usageMask & 1u << VU_TextureCoord ? 24 : 16;
}

void VertexFormat_AttribPointers(const GLSLShader* shader, int id, const uint8_t* data)
{
    static constexpr float kPosition[4] = {0, 0, 0, 1};
    static constexpr float kWhite[4] = {1, 1, 1, 1};
    static constexpr float kNormal[4] = {0, 0, 1, 0};
    static constexpr float kTexcoord[4] = {0, 0, 0, 1};
    const VertexFormat* format = GetVertexFormat(id);
    if (!format) return;
    const int layout = VertexFormat_BuiltinLayout(id);
    PointAttrib(shader->positionAttrib, *format, VU_Position, data, kPosition);
    PointAttrib(shader->colourAttrib, *format, VU_Colour, data, kWhite);
    if (layout != 16) PointAttrib(shader->textureCoordAttrib, *format, VU_TextureCoord, data, kTexcoord);
    if (layout == 36) PointAttrib(shader->normalAttrib, *format, VU_Normal, data, kNormal);
}

void InitVertexFormats()
{
    struct Row {
        const char* name;
        TRoutine function;
        int argc;
    };
    static constexpr Row kRows[] = {
        {"vertex_format_begin", F_VertexFormatBegin, 0},
        {"vertex_format_delete", F_VertexFormatDelete, 1},
        {"vertex_format_end", F_VertexFormatEnd, 0},
        {"vertex_format_add_position", F_AddPosition, 0},
        {"vertex_format_add_position_3d", F_AddPosition3d, 0},
        {"vertex_format_add_colour", F_AddColour, 0},
        {"vertex_format_add_color", F_AddColour, 0},
        {"vertex_format_add_normal", F_AddNormal, 0},
        {"vertex_format_add_textcoord", F_AddTexcoord, 0},
        {"vertex_format_add_texcoord", F_AddTexcoord, 0},
        {"vertex_format_add_custom", F_AddCustom, 2},
        {"vertex_format_get_info", F_VertexFormatGetInfo, 1},
        {"vertex_format_exists", F_VertexFormatExists, 1},
    };
    for (const Row& row : kRows) Function_Add(row.name, row.function, row.argc, false);
}
