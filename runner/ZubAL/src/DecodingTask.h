// Feeds one decoded voice: owns the stream that reads its sound, holds the
// voice's buffer queue and applies loop, seek and stop requests.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "ZubAL/src/CompressedAudioStream.h"

class BufferQueue;
struct CNoise;
struct cAudio_Sound;

class DecodingTask {
public:
    enum State { TaskNew = 0, TaskSettingUp = 1, TaskRunning = 2, TaskFinished = 3, TaskFailed = 4 };
    enum MessageKind { LoopState = 0, LoopStart = 1, LoopEnd = 2, Seek = 3, Stop = 4 };
    struct Message {
        int kind;
        double value;
    };

    DecodingTask(cAudio_Sound* sound, CNoise* voice);
    DecodingTask(DecodingTask&&) = default;
    DecodingTask& operator=(DecodingTask&&) = default;
    ~DecodingTask();

    void Setup();
    void CheckSetup();
    void Run();
    void ProcessMessages();
    void CheckQueueFlags();
    void PushMessage(const Message& message) { m_messages.push_back(message); }
    int GetState() const { return m_state; }
    int GetId() const { return m_id; }
    bool Finished() const { return m_state == TaskFinished || m_state == TaskFailed; }
    std::string GetError() const;
    CompressedAudioStream* GetStream() const { return m_stream.get(); }

private:
    void Fill();

    std::unique_ptr<CompressedAudioStream> m_stream;
    BufferQueue* m_queue = nullptr;
    int m_state = TaskNew;
    std::deque<Message> m_messages;
    int m_id = 0;
};
