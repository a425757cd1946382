#include "Files/Function/Zarn_Functions.h"

#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Files/Base/Utf8.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Function/Function_Array.h"
#include "Files/IO/IO_Record.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Files/IO/LoadSave.h"
#include "Files/Room/Room_Draw.h"
#include "Files/Runner/Runner_Main.h"
#include "Files/Support/DS_Core.h"
#include "Files/Support/DS_Map.h"
#include "Files/Support/Support_Encoding.h"
#include "Files/Support/Support_Hash.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"
#include "Platform/Timing.h"

int32_t g_GUI_Width = -1;
int32_t g_GUI_Height = -1;
bool g_GUI_Maximise = false;
float g_GUI_Xoffset = GUI_OFFSET_NOT_GIVEN;
float g_GUI_Yoffset = GUI_OFFSET_NOT_GIVEN;
float g_GUI_X_Scale = 1.0f;
float g_GUI_Y_Scale = 1.0f;
bool g_InGUI_Zone = false;
float g_ScreenToGUITransform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

int32_t g_DeviceWidth = 0;
int32_t g_DeviceHeight = 0;
int32_t g_ApplicationWidth = 0;
int32_t g_ApplicationHeight = 0;

int32_t g_MousePosX[MAX_MOUSE_DEVICES] = {};
int32_t g_MousePosY[MAX_MOUSE_DEVICES] = {};

SVirtualKeyDef g_pVirtualKeys[MAX_VIRTUAL_KEYS] = {};
int g_NumSoftwareKeys = MAX_VIRTUAL_KEYS;

bool g_OSPauseEventRaised = false;
bool g_OSPauseEvent = false;

namespace {

constexpr int NETWORK_CONNECTED = 2;

void SetReal(RValue& result, double value) {
    result.kind = VALUE_REAL;
    result.val = value;
}

bool IsDevice(int device) { return device >= 0 && device < MAX_MOUSE_DEVICES; }


int32_t GUISize(int32_t requested, int32_t applicationSize, int32_t windowSize, float scale) {
    int32_t size = requested;
    if (size < 0) size = (g_ApplicationSurface == NO_SURFACE || g_GUI_Maximise) ? windowSize : applicationSize;
    if (scale == 0.0f) scale = 1.0f;
    return static_cast<int32_t>(static_cast<float>(size) / scale);
}

std::vector<uint16_t> Units16(const char* text) {
    std::vector<uint16_t> units(static_cast<size_t>(CountNum16BitChars(text)) + 1);
    ConvertZubWCharToUint16(text, 0, units.data());
    units.pop_back();
    return units;
}

std::vector<uint8_t> UnitBytes(const char* text) {
    std::vector<uint8_t> bytes;
    for (uint16_t unit : Units16(text)) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

// Names that could leave the save area or the bundle are refused.
bool IsPlainName(const char* name) { return name != nullptr && std::strstr(name, "..") == nullptr; }

// The file's bytes from the save area, else the bundle; false when missing.
bool ReadNamedFile(const char* name, std::vector<uint8_t>* bytes) {
    if (!IsPlainName(name)) return false;
    int size = 0;
    void* data = nullptr;
    if (LoadSave::SaveFileExists(name))
        data = LoadSave::ReadSaveFile(name, &size);
    else if (LoadSave::BundleFileExists(name))
        data = LoadSave::ReadBundleFile(name, &size);
    if (data == nullptr) return false;
    const uint8_t* begin = static_cast<const uint8_t*>(data);
    bytes->assign(begin, begin + size);
    MemoryManager::Free(data, false);
    return true;
}

using HashFn = std::string (*)(const void*, size_t);

void HashFile(RValue& result, RValue* args, HashFn hash) {
    std::vector<uint8_t> bytes;
    if (!ReadNamedFile(ZubGetString(args, 0), &bytes)) {
        ZubCreateString(&result, "");
        return;
    }
    ZubCreateString(&result, hash(bytes.data(), bytes.size()).c_str());
}

void HashUTF8(RValue& result, RValue* args, HashFn hash) {
    const char* text = ZubGetString(args, 0);
    ZubCreateString(&result, hash(text, std::strlen(text)).c_str());
}

void HashUnicode(RValue& result, RValue* args, HashFn hash) {
    const std::vector<uint8_t> bytes = UnitBytes(ZubGetString(args, 0));
    ZubCreateString(&result, hash(bytes.data(), bytes.size()).c_str());
}

bool StartsWithNoCase(const char* text, const char* prefix) {
    return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

// "file:/" and the full path of a saved or included file; empty when the
// path is empty, false when the file is in neither place.
bool FileURL(const char* name, std::string* url) {
    char path[4096];
    if (!IsPlainName(name)) return false;
    if (!_TryGetSaveFilePath(name, path, sizeof path) && !_TryGetBundleFilePath(name, path, sizeof path)) return false;
    *url = path[0] == '\0' ? "" : std::string("file:/") + path;
    return true;
}

bool LooksLikeFileName(const char* url) {
    const char* colon = std::strchr(url, ':');
    return colon == nullptr || colon == url + 1;
}

// The platform's connection check; this platform cannot tell.
int NetworkState(int) { return 0; }

constexpr size_t MAX_INFO_TEXT = 2047;

void AddInfoText(CDS_Map* map, const char* key, const char* text) {
    map->Add(key, 0.0, std::string(text).substr(0, MAX_INFO_TEXT).c_str());
}

const char* UserLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return "";
}

// The leading letters of text, stopped by anything else.
std::string Letters(const char* text, size_t most) {
    std::string letters;
    while (letters.size() < most && std::isalpha(static_cast<unsigned char>(*text))) letters += *text++;
    return letters;
}

void SetVirtualKeyFlags(RValue* args, uint16_t set, uint16_t keep) {
    const int32_t handle = ZubGetInt32(args, 0);
    if (handle < 1 || handle > g_NumSoftwareKeys) {
        ZubErrorC("Illegal virtual key handle");
        return;
    }
    SVirtualKeyDef& key = g_pVirtualKeys[handle - 1];
    key.flags = static_cast<uint16_t>((key.flags & keep) | set);
}

double Flag(bool on) { return on ? 1.0 : 0.0; }

// Exactly two arguments, at least one of them a string.
bool CheckCloudArguments(int argc, RValue* args) {
    if (argc != 2) {
        ZubErrorC("Illegal argument count");
        return false;
    }
    if (args[0].Kind() != VALUE_STRING && args[1].Kind() != VALUE_STRING) {
        ZubErrorC("Illegal argument type");
        return false;
    }
    return true;
}

void CloudStringSave(RValue& result, const char* data, const char* description) {
    SetReal(result, g_HTTP_ID);
    Cloud_String_Save(data, description, CloudFuncAsync);
}

void AddTextOrZero(CDS_Map* map, const char* key, const std::string* text) {
    map->Add(key, 0.0, text != nullptr ? text->c_str() : nullptr);
}

void CheckMouseButton(RValue& result, CInstance* self, CInstance* other, RValue* args,
                      void (*check)(RValue&, CInstance*, CInstance*, int, int)) {
    const int device = ZubGetInt32(args, 0);
    check(result, self, other, ZubGetInt32(args, 1), device);
}

}  // namespace

int32_t GetRawMouseX(int device) { return IsDevice(device) ? g_MousePosX[device] : 0; }
int32_t GetRawMouseY(int device) { return IsDevice(device) ? g_MousePosY[device] : 0; }

float mouse_x_to_gui(float x, float y) {
    const float* m = g_ScreenToGUITransform;
    return x * m[0] + y * m[4] + m[12];
}

float mouse_y_to_gui(float x, float y) {
    const float* m = g_ScreenToGUITransform;
    return x * m[1] + y * m[5] + m[13];
}

void RaiseOSPauseEvent() { g_OSPauseEventRaised = true; }

int CountNum16BitChars(const char* text) {
    int count = 0;
    while (*text != '\0') count += utf8_extract_char(&text) >= 0x10000 ? 2 : 1;
    return count;
}

void ConvertZubWCharToUint16(const char* text, int, uint16_t* out) {
    while (*text != '\0') {
        const uint32_t code = utf8_extract_char(&text);
        *out++ = static_cast<uint16_t>(code & 0xFFFF);
        if (code >= 0x10000) *out++ = static_cast<uint16_t>(code >> 16);
    }
    *out = 0;
}

int zub_strnicmp(const char* a, const char* b, size_t n) { return strncasecmp(a, b, n); }

std::string MD5Hex(const void* data, size_t length) {
    MD5_CTX ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, static_cast<const uint8_t*>(data), static_cast<uint32_t>(length));
    MD5Final(&ctx);
    char text[33];
    for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", ctx.digest[i]);
    return text;
}

std::string SHA1Hex(const void* data, size_t length) {
    SHA1Context ctx;
    SHA1Reset(&ctx);
    SHA1Input(&ctx, static_cast<const uint8_t*>(data), static_cast<uint32_t>(length));
    SHA1Result(&ctx);
    char text[41];
    for (int i = 0; i < 5; ++i) std::snprintf(text + 8 * i, 9, "%08x", ctx.messageDigest[i]);
    return text;
}

bool IsOpenableURL(const char* url) {
    return StartsWithNoCase(url, "http:") || StartsWithNoCase(url, "https:") || StartsWithNoCase(url, "mailto:");
}

// No desktop layer yet: nothing is opened.
const char* GetGLVendorString() { return ""; }
const char* GetGLRendererString() { return ""; }
const char* GetGLVersionString() { return ""; }
const char* GetUDID() { return UDID_NOT_SUPPORTED; }

void F_OsGetInfo(RValue& result, CInstance*, CInstance*, int, RValue*) {
    CDS_Map* map = new CDS_Map();
    AddInfoText(map, "gl_vendor_string", GetGLVendorString());
    AddInfoText(map, "gl_renderer_string", GetGLRendererString());
    AddInfoText(map, "gl_version_string", GetGLVersionString());
    const int32_t index = DS_MapCreate(map);
    char* udid = nullptr;
    ZubUDID(&udid);
    {
        DS_AutoMutex lock;
        if (std::strcmp(udid, UDID_NOT_SUPPORTED) != 0) AddInfoText(map, "udid", udid);
        map->Add("is64bit", 1.0, nullptr);
    }
    ZubFree(udid);
    DS_MakeHandle(&result, REF_DS_MAP, index);
}

std::string LocaleLanguage(const char* locale) {
    std::string language = Letters(locale, 3);
    if (language.size() != 2) return "en";
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return language;
}

std::string LocaleRegion(const char* locale) {
    const char* underscore = std::strchr(locale, '_');
    if (underscore == nullptr) return "";
    std::string region = Letters(underscore + 1, 2);
    for (char& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return region.size() == 2 ? region : "";
}

void F_GetTimer(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetReal(result, static_cast<double>(Timing_Time()));
}

void F_OsGetLanguage(RValue& result, CInstance*, CInstance*, int, RValue*) {
    ZubCreateString(&result, LocaleLanguage(UserLocale()).c_str());
}

void F_OsGetRegion(RValue& result, CInstance*, CInstance*, int, RValue*) {
    ZubCreateString(&result, LocaleRegion(UserLocale()).c_str());
}

void F_VirtualKeyAdd(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, -1.0);
    SVirtualKeyDef* slot = AllocateVirtualKey();
    if (slot == nullptr) return;
    SVirtualKeyDef& key = *slot;
    const auto index = static_cast<int16_t>(slot - g_pVirtualKeys);
    key = SVirtualKeyDef{};
    key.index = index;
    key.x = ZubGetInt32(args, 0);
    key.y = ZubGetInt32(args, 1);
    key.width = ZubGetInt32(args, 2);
    key.height = ZubGetInt32(args, 3);
    key.key = ZubGetInt32(args, 4);
    key.right = key.x + key.width;
    key.bottom = key.y + key.height;
    key.flags = 1;
    SetReal(result, index + 1.0);
}

void F_VirtualKeyDelete(RValue&, CInstance*, CInstance*, int, RValue* args) { SetVirtualKeyFlags(args, 0, 0); }
void F_VirtualKeyShow(RValue&, CInstance*, CInstance*, int, RValue* args) { SetVirtualKeyFlags(args, 2, 0xFFFF); }
void F_VirtualKeyHide(RValue&, CInstance*, CInstance*, int, RValue* args) { SetVirtualKeyFlags(args, 0, 0xFFFD); }

void F_UrlOpen(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, 0.0);
    if (argc != 1) {
        ZubErrorC("Illegal argument count");
        return;
    }
    if (args[0].Kind() != VALUE_STRING) {
        ZubErrorC("Illegal argument type");
        return;
    }
    const char* url = ZubGetString(args, 0);
    if (LooksLikeFileName(url)) {
        std::string built;
        if (!FileURL(url, &built)) {
            ZubErrorC("Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or "
                      "included file.");
            return;
        }
        if (!built.empty()) {
            SetReal(result, OpenURL(built.c_str()));
            return;
        }
    }
    if (StartsWithNoCase(url, "file:/") || StartsWithNoCase(url, "javascript:")) {
        ZubErrorC("Requested URI protocol is not supported.");
        return;
    }
    SetReal(result, OpenURL(url));
}

void F_UrlOpenExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    F_UrlOpen(result, self, other, argc > 0 ? 1 : 0, args);
}

void F_UrlGetDomain(RValue& result, CInstance*, CInstance*, int, RValue*) { ZubCreateString(&result, "localhost"); }
void F_OsRequestPermission(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, 0.0); }
void F_CodeIsCompiled(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, 1.0); }

void F_DisplaySetGUISize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    g_GUI_Width = ZubGetInt32(args, 0);
    g_GUI_Height = ZubGetInt32(args, 1);
    g_GUI_Maximise = false;
    g_GUI_Xoffset = g_GUI_Yoffset = GUI_OFFSET_NOT_GIVEN;
    g_GUI_X_Scale = g_GUI_Y_Scale = 1.0f;
    if (g_InGUI_Zone) Calc_GUI_Scale();
    SetReal(result, 0.0);
}

void F_DisplaySetGUIMaximise(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    g_GUI_Maximise = true;
    g_GUI_Xoffset = g_GUI_Yoffset = GUI_OFFSET_NOT_GIVEN;
    g_GUI_X_Scale = g_GUI_Y_Scale = 1.0f;
    g_GUI_Width = g_GUI_Height = -1;
    if (argc == 2) {
        const float xs = ZubGetFloat(args, 0);
        const float ys = ZubGetFloat(args, 1);
        if (xs != -1.0f || ys != -1.0f) {
            g_GUI_X_Scale = xs;
            g_GUI_Y_Scale = ys;
        }
    } else {
        if (argc >= 1) g_GUI_X_Scale = ZubGetFloat(args, 0);
        if (argc >= 3) {
            g_GUI_Y_Scale = ZubGetFloat(args, 1);
            g_GUI_Xoffset = ZubGetFloat(args, 2);
        }
        if (argc >= 4) g_GUI_Yoffset = ZubGetFloat(args, 3);
    }
    if (g_InGUI_Zone) Calc_GUI_Scale();
}

void F_DisplayGetGUIWidth(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetReal(result, GUISize(g_GUI_Width, g_ApplicationWidth, g_DeviceWidth, g_GUI_X_Scale));
}

void F_DisplayGetGUIHeight(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetReal(result, GUISize(g_GUI_Height, g_ApplicationHeight, g_DeviceHeight, g_GUI_Y_Scale));
}

void F_DeviceMouseRawX(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, GetRawMouseX(ZubGetInt32(args, 0)));
}

void F_DeviceMouseRawY(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, GetRawMouseY(ZubGetInt32(args, 0)));
}

void F_DeviceMouseXToGUI(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int device = ZubGetInt32(args, 0);
    if (!IsDevice(device)) return;
    const float gx = mouse_x_to_gui(static_cast<float>(g_MousePosX[device]), static_cast<float>(g_MousePosY[device]));
    SetReal(result, std::floor(gx));
}

void F_DeviceMouseYToGUI(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int device = ZubGetInt32(args, 0);
    if (!IsDevice(device)) return;
    const float gy = mouse_y_to_gui(static_cast<float>(g_MousePosX[device]), static_cast<float>(g_MousePosY[device]));
    SetReal(result, std::floor(gy));
}

void F_OsIsPaused(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, g_OSPauseEvent ? 1.0 : 0.0); }

void F_Base64Encode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* text = ZubGetString(args, 0);
    const int length = static_cast<int>(std::strlen(text));
    std::vector<char> out(static_cast<size_t>(4LL * length / 3 + 4));
    base64_encode(text, length, out.data(), static_cast<int>(out.size()));
    ZubCreateString(&result, out.data());
}

void F_Base64Decode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* text = ZubGetString(args, 0);
    const int length = static_cast<int>(std::strlen(text));
    std::vector<uint8_t> out(static_cast<size_t>(3LL * length / 4 + 4), 0);
    base64_decode(text, static_cast<int>(out.size()) - 1, out.data(), false);
    ZubCreateString(&result, reinterpret_cast<const char*>(out.data()));
}

void F_MD5StringUTF8(RValue& result, CInstance*, CInstance*, int, RValue* args) { HashUTF8(result, args, MD5Hex); }
void F_MD5StringUnicode(RValue& result, CInstance*, CInstance*, int, RValue* args) { HashUnicode(result, args, MD5Hex); }
void F_MD5File(RValue& result, CInstance*, CInstance*, int, RValue* args) { HashFile(result, args, MD5Hex); }
void F_SHA1StringUTF8(RValue& result, CInstance*, CInstance*, int, RValue* args) { HashUTF8(result, args, SHA1Hex); }
void F_SHA1StringUnicode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    HashUnicode(result, args, SHA1Hex);
}
void F_SHA1File(RValue& result, CInstance*, CInstance*, int, RValue* args) { HashFile(result, args, SHA1Hex); }

void F_OsIsNetworkConnected(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result.kind = VALUE_BOOL;
    result.val = 0.0;
    const int mode = argc > 0 ? ZubGetInt32(args, 0) : 1;
    if (mode < 0 || mode > 3) {
        ZubError("os_is_network_connected called with unsupported attempt_connection parameter (%d)\n", mode);
        return;
    }
    result.val = NetworkState(mode) == NETWORK_CONNECTED ? 1.0 : 0.0;
}

int CloudFuncAsync(HTTP_REQ_CONTEXT* context, void*, int* map) {
    const int32_t size = context->nDownloadBufferSize;
    const int32_t offset = context->nDownloadOffset;
    const char* buffer = context->m_pDownloadBuffer;
    dbg_csol.Output("CloudFuncAsync. nDownloadBufferSize: %d. nDownloadOffset: %d. Buffer: %s.\n", size, offset,
                    buffer);
    const std::string head(buffer, static_cast<size_t>(offset));
    const std::string tail = size > offset ? std::string(buffer + offset, static_cast<size_t>(size - offset)) : "";
    const std::string* tailText = size > offset ? &tail : nullptr;
    const int32_t status = context->m_status;
    CDS_Map* result = new CDS_Map();
    result->Add("id", context->m_id, nullptr);
    AddTextOrZero(result, "errorString", status < 0 ? tailText : nullptr);
    AddTextOrZero(result, "resultString", status == 0 ? tailText : nullptr);
    result->Add("status", status, nullptr);
    AddTextOrZero(result, "description", status >= 0 ? &head : nullptr);
    *map = DS_MapCreate(result);
    return ASYNC_EVENT_CLOUD;
}

void F_Zarn_CloudStringSave(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, 0.0);
    if (!CheckCloudArguments(argc, args)) return;
    CloudStringSave(result, ZubGetString(args, 0), ZubGetString(args, 1));
}

void F_Zarn_CloudFileSave(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, 0.0);
    if (!CheckCloudArguments(argc, args)) return;
    const char* name = ZubGetString(args, 0);
    std::vector<uint8_t> bytes;
    if (!ReadNamedFile(name, &bytes)) {
        dbg_csol.Output("ERROR!!! :: Failed to open file: %s\n", name);
        return;
    }
    bytes.push_back(0);
    CloudStringSave(result, reinterpret_cast<const char*>(bytes.data()), ZubGetString(args, 1));
}

void F_Zarn_CloudSynchronise(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetReal(result, g_HTTP_ID);
    Cloud_Synchronise(CloudFuncAsync);
}

void F_Zarn_LeaveRating(RValue&, CInstance*, CInstance*, int, RValue* args) {
    LeaveRating(ZubGetString(args, 0), ZubGetString(args, 1), ZubGetString(args, 2), ZubGetString(args, 3));
}

void F_Zarn_GetConfig(RValue& result, CInstance*, CInstance*, int, RValue*) { ZubCreateString(&result, g_pZarnConfig); }
void F_Zarn_GetDPIX(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, GetDPIX()); }
void F_Zarn_GetDPIY(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, GetDPIY()); }
void F_Zarn_IsKeypadOpen(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, Flag(g_fKeypadOpen)); }
void F_Zarn_GetTiltX(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, g_AccelX); }
void F_Zarn_GetTiltY(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, g_AccelY); }
void F_Zarn_GetTiltZ(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, g_AccelZ); }
void F_Zarn_OSHasFocus(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetReal(result, Flag(F_WindowHasFocus()));
}

void F_Zarn_MouseCheckButton(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    CheckMouseButton(result, self, other, args, F_CheckMouseButton_Common);
}

void F_Zarn_MouseCheckButtonPressed(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    CheckMouseButton(result, self, other, args, F_CheckMouseButtonPressed_Common);
}

void F_Zarn_MouseCheckButtonReleased(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    CheckMouseButton(result, self, other, args, F_CheckMouseButtonReleased_Common);
}

void F_Zarn_MouseX(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, GR_Window_Views_Mouse_Get_X(ZubGetInt32(args, 0)));
}

void F_Zarn_MouseY(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, GR_Window_Views_Mouse_Get_Y(ZubGetInt32(args, 0)));
}

void F_Zarn_PowersaveEnable(RValue&, CInstance*, CInstance*, int, RValue* args) {
    ZubPowersaveEnable(ZubGetBool(args, 0));
}

void F_Zarn_LockOrientation(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    if (ZubGetInt32(args, 0) > 0) {
        const int code = GetOrientation();
        RestrictOrientation(code == 0, code == 1, code == 2, code == 3);
        return;
    }
    RestrictOrientation(g_DefaultOrient_landscape, g_DefaultOrient_portrait, g_DefaultOrient_landscapeFlipped,
                        g_DefaultOrient_portraitFlipped);
}

void F_Zarn_SetLockOrientation(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    RestrictOrientation(ZubGetBool(args, 0), ZubGetBool(args, 1), false, false);
}

void F_KezReleaseMode(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const bool debug = ZubGetReal(args, 0) < 0.5;
    if (!g_fDoWallpaper) SetDebugMode(debug);
}

void F_KezApplicationSurfaceDrawEnable(RValue&, CInstance*, CInstance*, int, RValue* args) {
    g_Application_Surface_Autodraw = ZubGetReal(args, 0) > 0.5;
}

void F_KezApplicationSurfaceIsDrawEnabled(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetReal(result, Flag(g_Application_Surface_Autodraw));
}

void F_AppSurfaceEnable(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (g_AppSurfaceEnabled) {
        g_OldApplicationWidth = g_ApplicationWidth;
        g_OldApplicationHeight = g_ApplicationHeight;
    }
    g_AppSurfaceEnabled = ZubGetReal(args, 0) > 0.5;
}

void F_AppSurfaceIsEnabled(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetReal(result, Flag(g_AppSurfaceEnabled));
}

void F_ApplicationGetPos(RValue& result, CInstance*, CInstance*, int, RValue*) {
    int left = 0, top = 0, right = 0, bottom = 0;
    Get_FullScreenOffset(&left, &top, &right, &bottom);
    CreateArray(&result, 4, static_cast<double>(left), static_cast<double>(top), static_cast<double>(right),
                static_cast<double>(bottom));
}

void F_debug_input_record(RValue&, CInstance*, CInstance*, int, RValue* args) {
    g_pInputSink->StartRecording(ZubGetInt32(args, 0));
}

void F_debug_input_save(RValue&, CInstance*, CInstance*, int, RValue* args) {
    g_pInputSink->SaveRecording(ZubGetString(args, 0));
}

void F_debug_input_playback(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (g_pInputSink->LoadPlaybackBuffer(ZubGetString(args, 0))) g_pInputSink->StartPlayback();
}
