// The surface built-ins: surfaces as render targets and as images, their
// drawing, saving, pixel read-back and copying.
#pragma once

class IBuffer;
struct CInstance;
struct RValue;

void F_ShaderEnableCornerId(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceCreate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceCreateExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceFormatIsSupported(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceGetFormat(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceResize(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceFree(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceGetWidth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceGetHeight(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceGetTexture(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceGetTextureDepth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceGetTarget(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceGetTargetDepth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceSetTarget(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceGetTargetExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceSetTargetExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceResetTarget(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceDepthDisable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceGetDepthDisable(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceHasDepth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawSurface(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawSurfaceExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawSurfaceStretched(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawSurfaceStretchedExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawSurfacePart(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawSurfacePartExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawSurfaceGeneral(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawSurfaceTiled(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DrawSurfaceTiledExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceSave(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceSavePart(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceGetPixel(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceGetPixelExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceCopy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SurfaceCopyPart(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Compiled code's direct call: the surface as stage-0 target with the depth
// of another surface, or its own for -1.
bool ZubKez_surface_set_target(int surface, int depthSurface);

// The buffer a save built-in writes into, from a buffer reference argument;
// null (after the error) when there is none.
IBuffer* Surface_BufferArg(const RValue* args, int index);
