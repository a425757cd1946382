#include "Files/Graphics_API/Image_Job.h"

#include "Platform/JobManager.h"

namespace {

struct ImageJob {
    ImageJobRecord record;
    ImageJobFunction decode;
};

void RunImageJob(int64_t argument) {
    auto* job = reinterpret_cast<ImageJob*>(argument);
    job->decode(job->record);
    delete job;
}

void DropImageJob(int64_t argument) { delete reinterpret_cast<ImageJob*>(argument); }

}  // namespace

bool QueueImageJob(ImageJobFunction decode, const void* data, int length, ImageReceiver receiver, int64_t context,
                   int taskToken, bool flag) {
    if (receiver == nullptr || length == 0 || data == nullptr || g_pJobMan == nullptr) return false;
    auto* job = new ImageJob{{data, length, flag, receiver, context}, decode};
    const int64_t id = g_pJobMan->AddNewJob(&RunImageJob, &DropImageJob, reinterpret_cast<int64_t>(job), taskToken,
                                            nullptr, 0, false);
    if (id != -1) return true;
    delete job;
    return false;
}
