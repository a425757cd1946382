// The image readers: PNG, JPEG, GIF, the QOI variant and DDS, each on the
// same bytes (each refuses what is not its own).
#include "Files/Graphics_API/Image_DDS.h"
#include "Files/Graphics_API/Image_GIF.h"
#include "Files/Graphics_API/Image_PNG.h"
#include "Files/Graphics_API/Image_QOI.h"
#include "Files/Graphics_API/JPEG_Main.h"
#include "Files/Runner/Runner_Main.h"
#include "../FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_fVerboseOutput = false;
    return 0;
}

namespace {

void Load(const uint8_t* data, size_t size) {
    if (size > (1u << 24)) return;
    GuardedBytes file(data, size);
    const int length = int(file.Size());
    int width = 0, height = 0;
    FreePNGFile(ReadPNGFile(file.Data(), length, &width, &height, false));
    FreeJPEGFile(ReadJPEGFile(file.Data(), length, &width, &height, false));
    FreeGIFFile(ReadGIFFile(file.Data(), length, &width, &height, false, false));
    FreeQOIFFile(ReadQOIFFile(file.Data(), length, &width, &height, false));
    int mips = 0, extra1 = 0, extra2 = 0;
    eTextureFormat format{};
    ReadDDSFileHeader(file.Data(), length, &width, &height, &mips, &format, false, &extra1, &extra2);
    FreeDDSFile(ReadDDSFile(file.Data(), length, &width, &height, false));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RunReportingErrors(Load, data, size);
    return 0;
}
