// Decoding jobs of the asynchronous image readers.
#pragma once

#include <cstdint>

// Gets the decoded RGBA pixels (null on failure) and owns them from then on.
using ImageReceiver = void (*)(void* pixels, int width, int height, int64_t context);

struct ImageJobRecord {
    const void* data;
    int length;
    bool flag;
    ImageReceiver receiver;
    int64_t context;
};

using ImageJobFunction = void (*)(ImageJobRecord& record);

// Queues `decode` on the job manager under the task token (-1 none); the job
// owns the record. False for a null receiver, null data, a zero length or
// when the job could not be queued.
bool QueueImageJob(ImageJobFunction decode, const void* data, int length, ImageReceiver receiver, int64_t context,
                   int taskToken, bool flag);
