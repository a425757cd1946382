// The particle shape pictures and the unused first picture of the disk.
#pragma once

#include <vector>

#include "Image.h"

// 64 x 64 white pictures whose alpha draws shapes 0 to 13 in shape order.
std::vector<Image> ParticleShapes();

// A 64 x 64 opaque colour checkerboard.
Image TestCard();
