#include "ZubAL/src/AudioMixer.h"
#include "ZubAL/src/ZubOpenAL/ALInternal.h"

ZubAL_DeviceProps ZubAL_DeviceGetProps()
{
    ALCcontext_struct* context = g_pCurrentContext.load();
    if (!context || !context->device)
        return {0, 0};
    return {context->device->frequency, channelsFromFormat(context->device->format)};
}
