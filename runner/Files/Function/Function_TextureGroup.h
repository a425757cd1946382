// Built-ins over texture groups and the texture loader's settings.
#pragma once

struct CInstance;
struct RValue;


// The built-ins themselves, for the registration tables.
void F_TextureIsReady(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TexturePrefetch(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TextureFlush(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TexturegroupGetTextures(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TexturegroupGetSprites(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TexturegroupGetFonts(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TexturegroupGetTilesets(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TexturegroupGetNames(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TexturegroupLoad(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TexturegroupUnload(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TexturegroupGetStatus(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TexturegroupSetMode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TexturegroupExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TextureDebugMessages(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
