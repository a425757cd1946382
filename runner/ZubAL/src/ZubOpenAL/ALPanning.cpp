#include <cmath>
#include <cstring>

#include "ZubAL/src/ZubOpenAL/ALInternal.h"

namespace {

struct Speaker {
    int32_t kind;
    float degrees;
};

struct Layout {
    int32_t numChannels;
    int32_t speakerCount;  // panned speakers, in angle order
    Speaker speakers[8];
};

const Layout kMono = {1, 1, {{FrontCenter, 0}}};
const Layout kStereo = {2, 2, {{FrontLeft, -90}, {FrontRight, 90}}};
const Layout kQuad = {4, 4, {{BackLeft, -135}, {FrontLeft, -45}, {FrontRight, 45}, {BackRight, 135}}};
const Layout k51 = {6, 5, {{BackLeft, -110}, {FrontLeft, -30}, {FrontCenter, 0}, {FrontRight, 30}, {BackRight, 110}}};
const Layout k61 = {
    7, 6, {{SideLeft, -90}, {FrontLeft, -30}, {FrontCenter, 0}, {FrontRight, 30}, {SideRight, 90}, {BackCenter, 180}}};
const Layout k71 = {8,
                    7,
                    {{BackLeft, -150},
                     {SideLeft, -90},
                     {FrontLeft, -30},
                     {FrontCenter, 0},
                     {FrontRight, 30},
                     {SideRight, 90},
                     {BackRight, 150}}};

const Layout& LayoutFor(int32_t format)
{
    switch (format) {
    case AL_FORMAT_MONO8:
    case AL_FORMAT_MONO16:
    case AL_FORMAT_MONO_FLOAT32:
        return kMono;
    case AL_FORMAT_QUAD8:
    case AL_FORMAT_QUAD16:
    case AL_FORMAT_QUAD32:
        return kQuad;
    case AL_FORMAT_51CHN8:
    case AL_FORMAT_51CHN16:
    case AL_FORMAT_51CHN32:
        return k51;
    case AL_FORMAT_61CHN8:
    case AL_FORMAT_61CHN16:
    case AL_FORMAT_61CHN32:
        return k61;
    case AL_FORMAT_71CHN8:
    case AL_FORMAT_71CHN16:
    case AL_FORMAT_71CHN32:
        return k71;
    default:
        return kStereo;
    }
}

double RowAngle(int p)
{
    const double pi = M_PI;
    if (p < 128)
        return std::atan(p / double(128 - p));
    if (p < 256)
        return pi / 2 + std::atan((p - 128) / double(256 - p));
    if (p < 384)
        return std::atan((p - 256) / double(384 - p)) - pi;
    return std::atan((p - 384) / double(512 - p)) - pi / 2;
}

void FillRow(float* row, const Layout& layout, double theta)
{
    const double pi = M_PI;
    const int last = layout.speakerCount - 1;
    double angle[8];
    for (int s = 0; s <= last; ++s)
        angle[s] = layout.speakers[s].degrees * pi / 180.0;
    for (int s = 0; s < last; ++s) {
        if (angle[s] <= theta && theta < angle[s + 1]) {
            auto alpha = static_cast<float>(pi / 2 * (theta - angle[s]) / (angle[s + 1] - angle[s]));
            row[layout.speakers[s].kind] = std::cos(alpha);
            row[layout.speakers[s + 1].kind] = std::sin(alpha);
            return;
        }
    }
    if (theta < angle[0])
        theta += 2 * pi;
    auto alpha = static_cast<float>(pi / 2 * (theta - angle[last]) / (2 * pi + angle[0] - angle[last]));
    row[layout.speakers[last].kind] = std::cos(alpha);
    row[layout.speakers[0].kind] = std::sin(alpha);
}

}  // namespace

void ALCdevice_struct::initPanning()
{
    const Layout& layout = LayoutFor(format);
    numChannels = layout.numChannels;
    for (int32_t s = 0; s < layout.speakerCount; ++s)
        channelOrder[s] = layout.speakers[s].kind;
    GetConfigValue(nullptr, "layout", "");
    GetConfigValueBool(nullptr, "scalemix", 0);
    if (layout.numChannels >= 4)
        GetConfigValueBool(nullptr, "stereodup", 0);
    for (int p = 0; p < 512; ++p) {
        float* row = panningTable[p];
        std::memset(row, 0, sizeof panningTable[p]);
        if (layout.speakerCount == 1)
            row[FrontCenter] = 1.0f;
        else
            FillRow(row, layout, RowAngle(p));
    }
    ReorderChannels();
}

void ALCdevice_struct::ReorderChannels()
{
    static const int32_t kQuadOrder[] = {FrontLeft, FrontRight, BackLeft, BackRight};
    static const int32_t k51Order[] = {FrontLeft, FrontRight, FrontCenter, LFE, BackLeft, BackRight};
    static const int32_t k61Order[] = {FrontLeft, FrontRight, FrontCenter, LFE, BackCenter, SideLeft, SideRight};
    static const int32_t k71Order[] = {FrontLeft, FrontRight, FrontCenter, LFE, BackLeft, BackRight, SideLeft, SideRight};
    const int32_t* order = nullptr;
    switch (numChannels) {
    case 4:
        order = kQuadOrder;
        break;
    case 6:
        order = k51Order;
        break;
    case 7:
        order = k61Order;
        break;
    case 8:
        order = k71Order;
        break;
    default:
        return;
    }
    std::memcpy(channelOrder, order, sizeof(int32_t) * numChannels);
}
