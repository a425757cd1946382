// NeuQuant: a Kohonen network of 256 colours trained on a sample of the
// frame, with three fixed entries (black, white, background).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Gif.h"

namespace {

constexpr int kCycles = 100;
constexpr int kSpecials = 3;
constexpr int kBackground = 2;
constexpr int kCutNetSize = NeuQuant::kNetSize - kSpecials;
constexpr int kMaxNetPos = NeuQuant::kNetSize - 1;
constexpr int kInitRadius = 32;
constexpr int kRadiusBiasShift = 6;
constexpr int kRadiusBias = 1 << kRadiusBiasShift;
constexpr int kInitBiasRadius = kInitRadius * kRadiusBias;
constexpr int kRadiusDecrease = 30;
constexpr int kAlphaBiasShift = 10;
constexpr int kInitAlpha = 1 << kAlphaBiasShift;
constexpr double kGamma = 1024.0;
constexpr double kBeta = 1.0 / 1024.0;
constexpr double kBetaGamma = kBeta * kGamma;
constexpr double kFloatMax = 3.4028234663852886e38;
constexpr int kPrimes[] = {499, 491, 487, 503};
constexpr int kMinPixels = 503;

int RadiusOf(int biasedRadius) {
    const int rad = biasedRadius >> kRadiusBiasShift;
    return rad <= 1 ? 0 : rad;
}

// The stride through the pixels: the first of the primes that does not
// divide the count (the last one in any case).
int SampleStep(int count) {
    for (int i = 0; i < 3; ++i)
        if (count % kPrimes[i] != 0) return kPrimes[i];
    return kPrimes[3];
}

int ToByte(double component) { return std::clamp(static_cast<int>(component + 0.5), 0, 255); }

}  // namespace

NeuQuant::NeuQuant(int sampleFactor) : m_sampleFactor(sampleFactor) {
    if (sampleFactor < 1 || sampleFactor > 30) ZubError("Sample must be 1..30");
}

void NeuQuant::setPixels(const uint32_t* pixels, int width, int height) {
    const long long count = static_cast<long long>(width) * height;
    if (count < kMinPixels) {
        ZubError("Gif too small");
        return;
    }
    m_pixels.assign(pixels, pixels + count);
    m_network[0] = {0.0, 0.0, 0.0};
    m_network[1] = {255.0, 255.0, 255.0};
    for (int i = 0; i < kCutNetSize; ++i) {
        const double grey = 255.0 * i / kCutNetSize;
        m_network[kSpecials + i] = {grey, grey, grey};
    }
    for (int i = 0; i < kNetSize; ++i) {
        m_freq[i] = 1.0 / kNetSize;
        m_bias[i] = 0.0;
    }
}

void NeuQuant::init() {
    learn();
    buildColourMap();
    buildGreenIndex();
}

int NeuQuant::specialFind(double blue, double green, double red) const {
    for (int i = 0; i < kSpecials; ++i) {
        const Neuron& n = m_network[i];
        if (n.blue == blue && n.green == green && n.red == red) return i;
    }
    return -1;
}

int NeuQuant::contest(double blue, double green, double red) {
    double bestDist = kFloatMax;
    double bestBiasDist = kFloatMax;
    int bestPos = -1;
    int bestBiasPos = -1;
    for (int i = kSpecials; i < kNetSize; ++i) {
        const Neuron& n = m_network[i];
        const double dist = std::fabs(n.blue - blue) + std::fabs(n.green - green) + std::fabs(n.red - red);
        if (dist < bestDist) {
            bestDist = dist;
            bestPos = i;
        }
        const double biasDist = dist - m_bias[i];
        if (biasDist < bestBiasDist) {
            bestBiasDist = biasDist;
            bestBiasPos = i;
        }
        m_freq[i] -= kBeta * m_freq[i];
        m_bias[i] += kBetaGamma * m_freq[i];
    }
    m_freq[bestPos] += kBeta;
    m_bias[bestPos] -= kBetaGamma;
    return bestBiasPos;
}

void NeuQuant::alterSingle(double alpha, int i, double blue, double green, double red) {
    Neuron& n = m_network[i];
    n.blue -= alpha * (n.blue - blue);
    n.green -= alpha * (n.green - green);
    n.red -= alpha * (n.red - red);
}

void NeuQuant::alterNeighbours(double alpha, int rad, int i, double blue, double green, double red) {
    const int lo = std::max(i - rad, kSpecials - 1);
    const int hi = std::min(i + rad, kNetSize);
    const double radSquared = static_cast<double>(rad) * rad;
    int up = i + 1;
    int down = i - 1;
    for (int q = 0; up < hi || down > lo; ++q) {
        const double a = alpha * (radSquared - static_cast<double>(q) * q) / radSquared;
        if (up < hi) alterSingle(a, up++, blue, green, red);
        if (down > lo) alterSingle(a, down--, blue, green, red);
    }
}

void NeuQuant::learn() {
    const int count = static_cast<int>(m_pixels.size());
    const int samplePixels = count / m_sampleFactor;
    const int delta = std::max(1, samplePixels / kCycles);
    const int alphaDec = 30 + (m_sampleFactor - 1) / 3;
    const int step = SampleStep(count);
    int alpha = kInitAlpha;
    int biasedRadius = kInitBiasRadius;
    int rad = RadiusOf(biasedRadius);
    int pos = 0;
    for (int i = 0; i < samplePixels;) {
        const uint32_t pixel = m_pixels[pos];
        const double red = pixel & 0xFF;
        const double green = (pixel >> 8) & 0xFF;
        const double blue = (pixel >> 16) & 0xFF;
        if (i == 0) m_network[kBackground] = {blue, green, red};
        int winner = specialFind(blue, green, red);
        if (winner < 0) winner = contest(blue, green, red);
        if (winner >= kSpecials) {
            const double a = static_cast<double>(alpha) / kInitAlpha;
            alterSingle(a, winner, blue, green, red);
            if (rad > 0) alterNeighbours(a, rad, winner, blue, green, red);
        }
        pos += step;
        while (pos >= count) pos -= count;
        if (++i % delta == 0) {
            alpha -= alpha / alphaDec;
            biasedRadius -= biasedRadius / kRadiusDecrease;
            rad = RadiusOf(biasedRadius);
        }
    }
}

void NeuQuant::buildColourMap() {
    for (int i = 0; i < kNetSize; ++i) {
        const Neuron& n = m_network[i];
        m_colourMap[i] = {ToByte(n.blue), ToByte(n.green), ToByte(n.red), i};
    }
}

void NeuQuant::buildGreenIndex() {
    int previousGreen = 0;
    int start = 0;
    for (int i = 0; i < kNetSize; ++i) {
        int smallest = i;
        for (int j = i + 1; j < kNetSize; ++j)
            if (m_colourMap[j].green < m_colourMap[smallest].green) smallest = j;
        std::swap(m_colourMap[i], m_colourMap[smallest]);
        const int green = m_colourMap[i].green;
        if (green != previousGreen) {
            m_greenIndex[previousGreen] = (start + i) >> 1;
            for (int v = previousGreen + 1; v < green; ++v) m_greenIndex[v] = i;
            previousGreen = green;
            start = i;
        }
    }
    m_greenIndex[previousGreen] = (start + kMaxNetPos) >> 1;
    for (int v = previousGreen + 1; v < kNetSize; ++v) m_greenIndex[v] = kMaxNetPos;
}

int NeuQuant::map(int red, int green, int blue) const {
    int bestDist = 1000;
    int best = kMaxNetPos;
    int up = m_greenIndex[green & 0xFF];
    int down = up - 1;
    const auto consider = [&](int position, int greenDist) {
        const Colour& c = m_colourMap[position];
        int dist = std::abs(greenDist) + std::abs(c.blue - blue);
        if (dist >= bestDist) return;
        dist += std::abs(c.red - red);
        if (dist >= bestDist) return;
        bestDist = dist;
        best = position;
    };
    while (up < kNetSize || down >= 0) {
        if (up < kNetSize) {
            const int dist = m_colourMap[up].green - green;
            if (dist >= bestDist)
                up = kNetSize;
            else
                consider(up++, dist);
        }
        if (down >= 0) {
            const int dist = green - m_colourMap[down].green;
            if (dist >= bestDist)
                down = -1;
            else
                consider(down--, dist);
        }
    }
    return best;
}
