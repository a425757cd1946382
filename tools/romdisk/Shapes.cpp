#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr int kSide = 64;
constexpr double kCentre = 32.0;
constexpr double kPi = std::numbers::pi;

using AlphaFn = double (*)(double dx, double dy);

double Clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// Coverage of a hard edge that lies `inside` pixels away.
double Edge(double inside)
{
    return Clamp01(inside + 0.5);
}

double Hash(int x, int y)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double(h ^ (h >> 16)) / 4294967296.0;
}

double Smooth(double t)
{
    return t * t * (3.0 - 2.0 * t);
}

// Value noise in [0, 1) on a grid of the given cell size.
double ValueNoise(double x, double y, double cell)
{
    double gx = (x + 64.0) / cell;
    double gy = (y + 64.0) / cell;
    int ix = int(gx);
    int iy = int(gy);
    double fx = Smooth(gx - ix);
    double fy = Smooth(gy - iy);
    double top = Hash(ix, iy) + (Hash(ix + 1, iy) - Hash(ix, iy)) * fx;
    double bottom = Hash(ix, iy + 1) + (Hash(ix + 1, iy + 1) - Hash(ix, iy + 1)) * fx;
    return top + (bottom - top) * fy;
}

double Mottle(double dx, double dy)
{
    return 0.65 * ValueNoise(dx, dy, 8.0) + 0.35 * ValueNoise(dx, dy, 3.0);
}

double Pixel(double dx, double dy)
{
    double manhattan = std::abs(dx) + std::abs(dy);
    return manhattan == 0.0 ? 1.0 : manhattan == 1.0 ? 0.5 : 0.0;
}

double Disk(double dx, double dy)
{
    return Edge(28.0 - std::hypot(dx, dy));
}

double Square(double dx, double dy)
{
    return dx >= -29 && dx <= 28 && dy >= -29 && dy <= 28 ? 1.0 : 0.0;
}

double Line(double dx, double dy)
{
    return dx >= -28 && dx <= 27 && dy >= -5 && dy <= 5 ? 1.0 : 0.0;
}

bool InsideStar(double dx, double dy)
{
    double px[10];
    double py[10];
    for (int i = 0; i < 10; ++i) {
        double radius = i % 2 ? 11.5 : 28.0;
        double angle = -kPi / 2 + i * kPi / 5;
        px[i] = radius * std::cos(angle);
        py[i] = radius * std::sin(angle);
    }
    bool inside = false;
    for (int i = 0, j = 9; i < 10; j = i++) {
        if ((py[i] > dy) != (py[j] > dy) && dx < (px[j] - px[i]) * (dy - py[i]) / (py[j] - py[i]) + px[i])
            inside = !inside;
    }
    return inside;
}

double Star(double dx, double dy)
{
    return InsideStar(dx, dy) ? 175.0 / 255.0 : 0.0;
}

double Circle(double dx, double dy)
{
    return Edge(1.2 - std::abs(std::hypot(dx, dy) - 28.0));
}

double Ring(double dx, double dy)
{
    return Clamp01(1.0 - std::abs(std::hypot(dx, dy) - 20.0) / 10.0);
}

double Sphere(double dx, double dy)
{
    return Clamp01(1.0 - std::hypot(dx, dy) / 30.0);
}

double Flare(double dx, double dy)
{
    double r = std::hypot(dx, dy);
    return Clamp01(std::exp(-r / 5.0) * 1.4 + 0.15 * (1.0 - r / 46.0));
}

double Spark(double dx, double dy)
{
    double r = std::hypot(dx, dy);
    double sector = kPi / 4;
    double angle = std::atan2(dy, dx) + kPi;
    double off = std::abs(angle - sector * std::round(angle / sector));
    double ray = Edge(0.8 - r * std::sin(off)) * Clamp01(1.0 - r / 30.0);
    return std::max(ray, Clamp01(1.0 - r / 4.0));
}

double Explosion(double dx, double dy)
{
    double r = std::hypot(dx, dy);
    double angle = std::atan2(dy, dx);
    double rim = 20.0 + 8.0 * ValueNoise(16.0 * std::cos(angle), 16.0 * std::sin(angle), 6.0);
    return Edge(rim - r) * (0.45 + 0.55 * Mottle(dx, dy));
}

double Cloud(double dx, double dy)
{
    double r = std::hypot(dx, dy);
    return (92.0 / 255.0) * Mottle(dx, dy) * Clamp01(1.0 - (r / 28.0) * (r / 28.0));
}

double Smoke(double dx, double dy)
{
    double fall = Clamp01(1.0 - std::pow(std::hypot(dx, dy) / 30.0, 2.0));
    return fall * fall;
}

// Coverage of the segment from the origin along (ux, uy) for `length` pixels.
double Arm(double dx, double dy, double ux, double uy, double length)
{
    double along = dx * ux + dy * uy;
    if (along < 0.0 || along > length)
        return 0.0;
    return Edge(1.2 - std::abs(dx * uy - dy * ux));
}

double Snow(double dx, double dy)
{
    double alpha = 0.0;
    for (int k = 0; k < 6; ++k) {
        double angle = k * kPi / 3;
        double ux = std::cos(angle);
        double uy = std::sin(angle);
        alpha = std::max(alpha, Arm(dx, dy, ux, uy, 26.0));
        for (int side = -1; side <= 1; side += 2) {
            double branch = angle + side * kPi / 3;
            alpha = std::max(alpha, Arm(dx - 16.0 * ux, dy - 16.0 * uy, std::cos(branch), std::sin(branch), 7.0));
        }
    }
    return alpha;
}

Image Shape(AlphaFn alpha)
{
    Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            double a = Clamp01(alpha(x - kCentre, y - kCentre));
            image.Set(x, y, 255, 255, 255, uint8_t(std::lround(a * 255.0)));
        }
    }
    return image;
}

}  // namespace

std::vector<Image> ParticleShapes()
{
    const AlphaFn shapes[] = {Pixel, Disk, Square, Line, Star, Circle, Ring,
                              Sphere, Flare, Spark, Explosion, Cloud, Smoke, Snow};
    std::vector<Image> images;
    for (AlphaFn shape : shapes)
        images.push_back(Shape(shape));
    return images;
}

Image TestCard()
{
    const uint8_t colours[4][3] = {{220, 40, 40}, {40, 180, 60}, {40, 80, 220}, {230, 200, 40}};
    Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const uint8_t* c = colours[(x / 16 + y / 16) % 4];
            image.Set(x, y, c[0], c[1], c[2], 255);
        }
    }
    return image;
}
