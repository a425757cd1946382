// Stand-in for the decoding thread pool: the library runs no decoding
// tasks yet, so streamed and compressed sounds do not start.
#pragma once

class DecodingThreadPool {
public:
    void Init() {}
    void Quit() {}
    void SuspendAll() {}
    void ResumeAll() {}
    void TickAll() {}
};
