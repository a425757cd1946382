#include "Files/Support/Support_Matrix.h"

namespace {

// The determinant of the 3x3 minor without row r and column c.
float Minor(const float* m, int r, int c)
{
    float a[9];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        if (i == r) continue;
        for (int j = 0; j < 4; ++j)
            if (j != c) a[n++] = m[4 * i + j];
    }
    return a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) +
           a[2] * (a[3] * a[7] - a[4] * a[6]);
}

}  // namespace

bool zubMatrix::Invert()
{
    float cofactor[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) cofactor[4 * r + c] = ((r + c) % 2 == 0 ? 1.0f : -1.0f) * Minor(m, r, c);
    const float determinant = m[0] * cofactor[0] + m[1] * cofactor[1] + m[2] * cofactor[2] + m[3] * cofactor[3];
    if (determinant == 0.0f) return false;
    const float scale = 1.0f / determinant;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[4 * r + c] = cofactor[4 * c + r] * scale;
    return true;
}
