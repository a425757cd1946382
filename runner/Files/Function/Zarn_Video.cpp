// Video player built-ins.
#include <cstdint>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Function/Zarn_Functions.h"
#include "Files/IO/LoadSave.h"
#include "Platform/Console.h"

namespace {

constexpr uint32_t REF_SURFACE_TYPE = 0x8000004;
constexpr int32_t NO_VIDEO_SURFACE = -1;
constexpr double NO_FRAME = -1.0;
constexpr int PATH_CAPACITY = 4096;

// The frame surface, its pixel buffer and its size; -1 for none.
double VideoPlayer_surface = -1.0;
double VideoPlayer_buffer = -1.0;
double VideoPlayer_w = -1.0;
double VideoPlayer_h = -1.0;

void SetReal(RValue& result, double value) {
    result.kind = VALUE_REAL;
    result.val = value;
}

RValue SurfaceRef(int32_t id) {
    RValue ref{};
    ref.v64 = static_cast<int64_t>((static_cast<uint64_t>(REF_SURFACE_TYPE) << 32) | static_cast<uint32_t>(id));
    ref.kind = VALUE_REF;
    return ref;
}

// Surfaces need the renderer; until it exists no frame surface is made.
bool FrameSurfaceExists() { return false; }

void ForgetFrame() {
    VideoPlayer_surface = VideoPlayer_buffer = VideoPlayer_w = VideoPlayer_h = -1.0;
}

void SetDrawResult(RValue& result, double status, int32_t surface) {
    const RValue frame = SurfaceRef(surface);
    const RValue second = SurfaceRef(NO_VIDEO_SURFACE);
    RValue first{};
    first.kind = VALUE_REAL;
    first.val = status;
    ZubKez_CreateConstantArray(result, nullptr, 3, &first, &frame, &second);
}

int32_t FrameSurfaceOrNone() {
    return FrameSurfaceExists() ? static_cast<int32_t>(VideoPlayer_surface) : NO_VIDEO_SURFACE;
}

}  // namespace

void F_video_open(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    const char* name = ZubGetString(args, 0);
    char path[PATH_CAPACITY];
    if (_TryGetBundleFilePath(name, path, sizeof path) || _TryGetSaveFilePath(name, path, sizeof path)) {
        ZubVideoOpen(path);
        return;
    }
    dbg_csol.Output("Unable to find file in bundle or save area, passing to video open as-is (%s)\n", name);
    ZubVideoOpen(name);
}

void F_video_draw(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetReal(result, 0.0);
    const double ready = ZubVideoReady();
    if (ZubVideoGetStatus() == VIDEO_PAUSED) {
        SetDrawResult(result, ready, FrameSurfaceOrNone());
        return;
    }
    if (ready != 0.0) {
        ForgetFrame();
        SetDrawResult(result, ready, NO_VIDEO_SURFACE);
        return;
    }
    SetDrawResult(result, NO_FRAME, NO_VIDEO_SURFACE);
}

void F_video_close(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetReal(result, 0.0);
    ZubVideoClose();
}

void F_video_pause(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetReal(result, 0.0);
    ZubVideoPause();
}

void F_video_resume(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetReal(result, 0.0);
    ZubVideoResume();
}

void F_video_setVolume(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    ZubVideoSetVolume(ZubGetReal(args, 0));
}

void F_video_enable_loop(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    ZubVideoEnableLoop(ZubGetReal(args, 0));
}

void F_video_seek_to(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    ZubVideoSeekTo(ZubGetReal(args, 0));
}

void F_video_get_duration(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetReal(result, ZubVideoGetDuration());
}
void F_video_get_position(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetReal(result, ZubVideoGetPosition());
}
void F_video_get_status(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, ZubVideoGetStatus()); }
void F_video_get_format(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, ZubVideoGetFormat()); }
void F_video_is_looping(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, ZubVideoIsLooping()); }
void F_video_get_volume(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, ZubVideoGetVolume()); }
