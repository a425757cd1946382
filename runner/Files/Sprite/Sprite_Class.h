// Sprites: the sprite record (frames, origin, bounding box, collision masks,
// the SWF, vector and skeleton data it keeps in the file), frame drawing and
// the sprite table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Files/Graphics/Graphics_Device.h"

struct CSkeletonSprite;
struct CInstance;
class CBitmap32;
class IBitmap;
struct ZubTPageEntry;
struct WadView;

// Nine-slice settings: border widths and whether they apply.
// Four corners of a tile cell in the order top-left, top-right,
// bottom-right, bottom-left: in the room (ColVertPos) and the matching
// points of the tile image in the mask sprite's frame (ColVertTex).
struct ColVert {
    float x = 0.0f;
    float y = 0.0f;
};
struct ColVertPos {
    ColVert c[4];
};
struct ColVertTex {
    ColVert c[4];
};

struct CNineSliceData {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool enabled = false;
    int32_t tileModes[5] = {};  // left, top, right, bottom, centre
    bool dirty = false;
};

// A keyframe of a sequence track: where it starts and how long it lasts.
struct CSequenceKeyframe {
    float m_key;
    float m_length;
};

// Track type of a track that shows sprite frames.
constexpr int SEQUENCE_TRACK_SPRITE_FRAMES = 13;

struct CSequenceBaseTrack {
    int32_t m_type = 0;
    std::vector<CSequenceKeyframe> m_keyframes;

    int32_t getKeyframeCount() const { return static_cast<int32_t>(m_keyframes.size()); }
};

// The sequence a sprite's frames come from; its tracks in order.
struct CSequence {
    std::vector<CSequenceBaseTrack> m_tracks;
    int32_t m_loopMode = 1;
    float m_playbackSpeed = 0.0f;
    int32_t m_playbackSpeedType = 0;
    float m_length = 0.0f;
    float m_xorigin = 0.0f;
    float m_yorigin = 0.0f;
    float m_volume = 1.0f;
    float m_width = 0.0f;
    float m_height = 0.0f;
};

// Reads a sequence record's fixed fields (name, playback, origin, size);
// tracks and events are not read yet. False when the record is not in the file.
bool LoadSequence(CSequence* sequence, const uint8_t* record, const uint8_t* fileStart);
constexpr uint64_t SEQUENCE_HEADER_BYTES = 40;

// Bytes of the game data file that a sprite uses in place: from the start
// of a block to the end of the file.
struct SpriteFileBlock {
    const uint8_t* data = nullptr;
    uint64_t size = 0;
};

// Skeleton data as stored: format, JSON and atlas texts (still scrambled),
// and for the older formats one embedded texture.
struct SpriteSkeletonData {
    uint32_t format = 0;
    SpriteFileBlock json;
    SpriteFileBlock atlas;
    SpriteFileBlock texture;
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
    uint32_t atlasTextures = 0;
};

// Sprite types.
enum : int32_t { SPRITE_TYPE_BITMAP = 0, SPRITE_TYPE_SWF = 1, SPRITE_TYPE_SKELETON = 2, SPRITE_TYPE_VECTOR = 3 };

// Playback speed types.
enum : int32_t { PLAYBACK_FRAMES_PER_SECOND = 0, PLAYBACK_FRAMES_PER_GAME_FRAME = 1 };

// Collision kinds.
enum : int32_t {
    COLLISION_KIND_BOX = 0,
    COLLISION_KIND_PRECISE = 1,
    COLLISION_KIND_ROTATED_RECT = 2,
    COLLISION_KIND_SKELETON = 3,
};

// Bounding-box modes and the mask kinds masks are built from.
enum : int32_t { BBOX_MODE_AUTOMATIC = 0, BBOX_MODE_FULL_IMAGE = 1, BBOX_MODE_MANUAL = 2 };
enum : int32_t {
    BBOX_KIND_PRECISE = 0,
    BBOX_KIND_RECTANGULAR = 1,
    BBOX_KIND_ELLIPSE = 2,
    BBOX_KIND_DIAMOND = 3,
    BBOX_KIND_SPINE = 4,
};

struct CSprite {
    // One mask per frame (or one shared): one bit per pixel of the bounding
    // box, most significant bit first, rows padded to whole bytes.
    std::vector<std::vector<uint8_t>> masks;
    std::vector<CBitmap32*> bitmaps;     // owned; run-time sprites only
    CSkeletonSprite* skeleton = nullptr;  // owned
    SpriteSkeletonData skeletonData;
    // SWF (type 1) and vector (type 3) blocks in the file, with their versions.
    SpriteFileBlock swfBlock;
    int32_t swfVersion = 0;
    SpriteFileBlock vectorBlock;
    int32_t vectorVersion = 0;
    CSequence* sequence = nullptr;        // owned
    CNineSliceData* nineSlice = nullptr;  // owned
    const char* name = nullptr;           // not owned
    tagZubRECT bbox{};                    // frame pixels, inclusive
    int32_t numFrames = 0;
    int32_t width = 1;
    int32_t height = 1;
    int32_t xorigin = 0;
    int32_t yorigin = 0;
    int32_t index = 0;
    int32_t type = SPRITE_TYPE_BITMAP;
    int32_t collisionKind = COLLISION_KIND_PRECISE;
    // Texture page entry of each frame; into the game data file unless owned.
    ZubTPageEntry** tpes = nullptr;
    bool tpesOwned = false;       // the entries and the array are the sprite's
    bool tpesArrayOwned = false;  // only the array is the sprite's
    int32_t numLocalTpes = 0;
    int32_t numFileTpes = 0;  // entries of an array that is not owned
    std::vector<int32_t> textures;  // own texture ids, -1 once freed
    int32_t cullRadius = 0;
    int32_t textureFormat = 0;
    int32_t bboxMode = 0;
    float playbackSpeed = 30.0f;
    int32_t playbackSpeedType = PLAYBACK_FRAMES_PER_SECOND;
    bool transparent = true;
    bool smooth = false;
    bool preload = true;
    bool fromDataFile = false;
    // Masks as stored in the game data file.
    int32_t numMasks = 0;
    const uint8_t* maskData = nullptr;
    bool masksPerFrame = true;

    // While set, frame drawing skips view culling.
    static bool ms_ignoreCull;

    CSprite() = default;
    ~CSprite();

    // Releases what the record owns and resets it; the playback speed stays.
    void Clear();
    // Reads one SPRT entry; file is the whole game data file image.
    bool LoadFromChunk(const uint8_t* entry, const uint8_t* fileStart);

    // Makes the record a copy of a bitmap sprite (frames, box, textures,
    // nine-slice); other sprite types leave it unchanged.
    void Assign(const CSprite* source);

    // One texture per frame from the bitmaps, unless the frames live on
    // texture pages of the game data file.
    void InitTexture(bool compressed, bool streamed);
    // One owned page entry per bitmap, showing its whole texture.
    void InitLocalTPE();
    // Run-time filling from images. Each answers whether the sprite was
    // filled; a failure leaves it untouched.
    // A "data:" text (base64 after the first comma) or a file of the save
    // area, else of the bundle.
    bool LoadFromFile(const char* name, int frames, bool precise, bool transparent, bool smooth, int xorig, int yorig,
                      bool keepAlpha);
    // Encoded PNG, JPEG or GIF bytes, told apart by their first bytes.
    bool LoadFromBuffer(const uint8_t* bytes, int length, int frames, bool precise, bool transparent, bool smooth,
                        int xorig, int yorig, bool keepAlpha);
    // RGBA8 pixels cut into a strip of frames left to right.
    bool LoadFromData(const uint8_t* rgba, int w, int h, int frames, bool precise, bool transparent, bool smooth,
                      int xorig, int yorig, bool keepAlpha);
    // One frame from a 32-bit image (surfaces, grabs).
    bool CreateFromBitmap(IBitmap* image, bool precise, bool transparent, bool smooth, bool preload, int xorig,
                          int yorig, bool keepAlpha);
    // Appends a frame, stretched to the sprite's size.
    bool AddFromBitmap(IBitmap* image, bool transparent, bool smooth, bool keepAlpha);
    // Appends the source's frames (sprite_merge); raises for a destination
    // from the game data file.
    void AddFromSprite(const CSprite* source);
    // Frees the own textures, leaving -1 in their places.
    void FreeTexture();
    // The frame's page entry address, its own texture id, or -1 (SWF and
    // vector sprites, no frames).
    intptr_t GetTexture(int frame) const;
    // The page entry at a position of tpes; null past its end.
    ZubTPageEntry* PageEntry(int64_t at) const;
    // A copy of a run-time bitmap frame as an image; null otherwise.
    IBitmap* GetBitmap32(int frame) const;

    // Frame drawing. Frames wrap; sprites outside the view are culled.
    void Draw(float frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
    void Draw(CInstance* instance);
    void DrawSimple(float frame, float x, float y);
    void DrawSimple(CInstance* instance);
    void DrawStretched(float frame, float x, float y, float width, float height, uint32_t colour, float alpha);
    void DrawPart(float frame, float left, float top, float width, float height, float x, float y, float xscale,
                  float yscale, uint32_t colour, float alpha);
    void DrawGeneral(float frame, float left, float top, float width, float height, float x, float y, float xscale,
                     float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
    void DrawPos(float frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                 uint32_t colour, float alpha);
    void DrawTiled(float frame, float x, float y, float xscale, float yscale, bool htiled, bool vtiled, float left,
                   float top, float width, float height, uint32_t colour, float alpha);

    // Whether the culling sphere at the drawing position meets the view
    // (always while culling is off).
    bool InView(float x, float y, float xscale, float yscale) const;

    // Bytes of an SPRT entry up to the layout word.
    static constexpr uint64_t SPRITE_HEADER_BYTES = 60;

private:
    // Page entries from a list of count offsets; out-of-file entries are
    // null. False when the list itself runs past the file.
    bool ReadPageList(const WadView& file, uint64_t listAt, int32_t count);
    bool LoadBitmapBody(const WadView& file, uint64_t at, int32_t frames);
    void LoadTypedBody(const WadView& file, uint64_t at, const char* spriteName);
    void LoadNineSlice(const WadView& file, uint32_t at);
    // An SWF or vector body: version, page list when listed, then the block.
    SpriteFileBlock LoadBlockBody(const WadView& file, uint64_t at, bool listed);
    void LoadSkeletonBody(const WadView& file, uint64_t at, const char* spriteName);
    void LoadOwnSequence(const WadView& file, uint32_t at);
    void CopyOwnTextures(const CSprite& source);
    void CopyBitmaps(const CSprite& source);
    // Draws the frame's entry or own texture, printing the failure texts.
    template <typename DrawEntry, typename DrawId>
    void DrawBitmap(int frame, const char* failure, const char* ownFailure, DrawEntry drawEntry, DrawId drawId) const;
    bool Drawable(float frame) const;
    void NineSliceError() const;

public:
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    // Nine-slice settings are present and enabled.
    bool NineSliceEnabled() const { return nineSlice != nullptr && nineSlice->enabled; }
    // The sequence's first track when it shows sprite frames and has
    // keyframes; else null.
    const CSequenceBaseTrack* FramesTrack() const;

    // Bytes of a mask row.
    int32_t MaskStride() const;
    int32_t MaskRows() const;
    // Makes one empty mask per frame for the current box.
    void CreateEmptyMasks();
    // Sets the bit of pixel (x, y) of a frame's mask, in frame pixels.
    void SetMaskPixel(int frame, int x, int y);
    // The mask of a frame (modulo the mask count); null when there is none.
    const uint8_t* GetMaskData(int frame) const;

    // Culling radius: the farthest frame corner from the origin, rounded up.
    void ComputeCullRadius();
    // Only in manual mode; a changed box rebuilds the transparency masks.
    void SetBoundingBox(const tagZubRECT& rect);
    // Modes 0 to 2 that differ from the current one; recomputes the box.
    void SetBoundingBoxMode(int32_t mode);
    // The culling radius and, unless manual, the box from the frames.
    void ComputeBoundingBox();
    // Sets mode and box and builds masks of a kind (tolerance already
    // shifted into the alpha byte); sprites from the game data file keep
    // their stored masks, box and mode.
    void ComputeMask(bool separate, int32_t mode, const tagZubRECT& rect, int32_t kind, uint32_t tolerance);
    // Transparency masks of the frame bitmaps for the current box.
    void CreateMask();
    // Forgets the masks built at run time.
    void FreeMask();
    // Fills one mask of the current box; ORs in previous when given.
    void TMaskCreate(const std::vector<uint8_t>* previous, std::vector<uint8_t>& target, const CBitmap32* bitmap,
                     int kind, uint32_t tolerance) const;
    // Sets the bit of box pixel (x, y) when its byte lies inside the mask.
    static void SetColMaskBit(int x, int y, int stride, uint8_t* bits, int size);
    // Bytes of one mask of the current box (0 for an empty box).
    std::size_t MaskBytes() const;

    // The box relative to the origin at a scale.
    tagZubRECT GetScaledBoundingBox(float xscale, float yscale) const;

    // Whether the frame point (u, v) is solid.
    bool ColMaskSet(float u, float v, const uint8_t* mask, bool floorIt) const;

    // Per-pixel tests of an instance of this sprite, given its frame, box,
    // position, scale and angle, against another instance or a shape. The
    // names beginning with Orig are the compatibility-mode tests.
    bool PreciseCollision(int frame, const tagZubRECT& box, float x, float y, float xs, float ys, float angle,
                          const CSprite* other, int otherFrame, const tagZubRECT& otherBox, float ox, float oy,
                          float oxs, float oys, float oangle) const;
    bool OrigPreciseCollision(int frame, const tagZubRECT& box, float x, float y, float xs, float ys, float angle,
                              const CSprite* other, int otherFrame, const tagZubRECT& otherBox, float ox, float oy,
                              float oxs, float oys, float oangle) const;
    bool PreciseCollisionPoint(int frame, const tagZubRECT& box, int x, int y, float xs, float ys, float angle,
                               float px, float py) const;
    bool OrigPreciseCollisionPoint(int frame, const tagZubRECT& box, int x, int y, float xs, float ys, float angle,
                                   int px, int py) const;
    bool PreciseCollisionRectangle(int frame, const tagZubRECT& box, float x, float y, float xs, float ys, float angle,
                                   const tagZubRECT& rect) const;
    bool OrigPreciseCollisionRectangle(int frame, const tagZubRECT& box, int x, int y, float xs, float ys, float angle,
                                       const tagZubRECT& rect) const;
    bool PreciseCollisionEllipse(int frame, const tagZubRECT& box, int x, int y, float xs, float ys, float angle,
                                 const tagZubRECT& rect) const;
    bool PreciseCollisionLine(int frame, const tagZubRECT& box, float x, float y, float xs, float ys, float angle,
                              float x1, float y1, float x2, float y2) const;
    bool OrigPreciseCollisionLine(int frame, const tagZubRECT& box, int x, int y, float xs, float ys, float angle,
                                  int x1, int y1, int x2, int y2) const;

    // Tests against one tile cell. pos holds the cell's corners in the room
    // and tex the matching tile image points (already mirrored, flipped and
    // turned); a null tile mask is solid. The first is called on the
    // instance's sprite, the others on the tile set's mask sprite; line ends
    // come with x1 <= x2.
    bool PreciseCollisionTilemap(int frame, const tagZubRECT& box, float x, float y, float xs, float ys, float angle,
                                 const ColVertPos& pos, const ColVertTex& tex, const uint8_t* tileMask,
                                 const CSprite* tileSprite) const;
    bool PreciseCollisionTilemapRect(const uint8_t* tileMask, const ColVertPos& pos, const ColVertTex& tex, float left,
                                     float top, float right, float bottom) const;
    static bool CollisionTilemapEllipse(const ColVertPos& pos, float left, float top, float right, float bottom);
    bool PreciseCollisionTilemapEllipse(const uint8_t* tileMask, const ColVertPos& pos, const ColVertTex& tex,
                                        float left, float top, float right, float bottom) const;
    static bool CollisionTilemapLine(const ColVertPos& pos, float x1, float y1, float x2, float y2);
    bool PreciseCollisionTilemapLine(const uint8_t* tileMask, const ColVertPos& pos, const ColVertTex& tex, float x1,
                                     float y1, float x2, float y2) const;
};

// value wrapped into [0, divisor); unchanged for a divisor of 0 or less.
// A value that is not finite gives 0.
float fwrap(float value, float divisor);
// floor(imageIndex) mod count, made non-negative.
int GetIndexFromImageIndex(float imageIndex, int count);

// Whether the sphere reaches into the frustum (no plane has it wholly behind).
bool FrustumIntersectsSphere(const zubFrustum& frustum, float x, float y, float z, float radius);

// Flags every instance of the room whose collision sprite it is: boxes and
// tree entries are rebuilt before the next query.
void MarkInstancesAsDirty(int spriteIndex);

// Number of slots of the sprite table.
extern int32_t g_NumberOfSprites;

// The table's slots (a slot may be null).
std::vector<CSprite*>& Sprite_Slots();
// Empties the sprite table and the name index, deleting every sprite.
void Sprite_Init();
// Appends a new empty sprite; answers its index.
int Sprite_AddEmpty();
// Deletes the sprite of the slot; false when there is none.
bool Sprite_Delete(int index);
bool Sprite_Exists(int index);
// The slot's sprite, or null.
CSprite* Sprite_Data(int index);
// The index of the sprite with that name, or -1.
int Sprite_Find(const char* name);
