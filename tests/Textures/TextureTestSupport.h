// Reading textures back from GL for the texture tests.
#pragma once

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "../Graphics/GraphicsTestContext.h"
#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"
#include "Platform/MemoryManager.h"

struct LevelSize {
    int width;
    int height;
    bool operator==(const LevelSize&) const = default;
};

inline LevelSize SizeOfLevel(const Texture* t, int level)
{
    glBindTexture(GL_TEXTURE_2D, t->texture);
    LevelSize size{};
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &size.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &size.height);
    SetLastTextureDirty();
    return size;
}

// RGBA8 pixels of a level, one word per pixel (bytes R, G, B, A).
inline std::vector<uint32_t> PixelsOfLevel(const Texture* t, int level)
{
    const LevelSize size = SizeOfLevel(t, level);
    std::vector<uint32_t> pixels(size_t(size.width) * size_t(size.height));
    glBindTexture(GL_TEXTURE_2D, t->texture);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

inline int TexParameter(const Texture* t, GLenum name)
{
    glBindTexture(GL_TEXTURE_2D, t->texture);
    int value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// Encoded bytes a texture may own.
inline unsigned char* OwnedCopy(const std::vector<uint8_t>& bytes)
{
    auto* copy = static_cast<unsigned char*>(MemoryManager::Alloc(bytes.size(), __FILE__, __LINE__, false));
    std::copy(bytes.begin(), bytes.end(), copy);
    return copy;
}
