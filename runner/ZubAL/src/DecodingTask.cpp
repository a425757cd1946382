#include "ZubAL/src/DecodingTask.h"

#include "ZubAL/src/BufferQueue.h"
#include "ZubAL/src/Engine.h"
#include "ZubAL/src/Noise.h"
#include "ZubAL/src/WavStream.h"
#include "ZubAL/src/ZubOpenAL/zubal.h"

namespace {

std::unique_ptr<CompressedAudioStream> StreamFor(const cAudio_Sound* sound)
{
    if (!sound->streamed)
        return std::make_unique<VorbisMemoryStream>(sound->memoryStream, sound->memoryStreamSize);
    if (sound->compressed)
        return std::make_unique<VorbisFileStream>(sound->filePath);
    return std::make_unique<WavFileStream>(sound->filePath);
}

}  // namespace

DecodingTask::DecodingTask(cAudio_Sound* sound, CNoise* voice) : m_id(voice->instanceId)
{
    Engine* engine = Engine::Get();
    if (!engine) {
        m_state = TaskFailed;
        return;
    }
    m_queue = engine->GetBufferQueue();
    m_queue->SetName(sound->name.c_str());
    m_stream = StreamFor(sound);
    zubalSourcePtr(voice->Source(), AL_SOURCE_STREAM_QUEUE, m_queue);
    PushMessage({LoopState, voice->loop ? 1.0 : 0.0});
    PushMessage({LoopStart, voice->loopStart});
    PushMessage({LoopEnd, voice->loopEnd});
    if (voice->offset == -1.0f && sound->startOffset > 0.0f)
        PushMessage({Seek, sound->startOffset});
    else if (voice->offset > 0.0f)
        PushMessage({Seek, voice->offset});
}

DecodingTask::~DecodingTask()
{
    if (m_stream && m_stream->IsOpen())
        m_stream->CloseWithSuccess();
}

std::string DecodingTask::GetError() const { return m_stream ? m_stream->GetError() : "Stream was not created\n"; }

void DecodingTask::Setup()
{
    m_state = TaskSettingUp;
    m_stream->Open();
}

void DecodingTask::CheckSetup()
{
    if (m_stream->IsOpen()) {
        m_state = TaskRunning;
    } else if (m_stream->GetState() == CompressedAudioStream::StateFailed) {
        m_queue->SetFlag(BufferQueue::DecoderReleased);
        m_state = TaskFailed;
    }
}

void DecodingTask::ProcessMessages()
{
    while (!m_messages.empty() && m_stream->IsOpen()) {
        const Message message = m_messages.front();
        m_messages.pop_front();
        switch (message.kind) {
        case LoopState: m_stream->SetLoopState(message.value != 0.0); break;
        case LoopStart: m_stream->SetLoopStart(message.value); break;
        case LoopEnd: m_stream->SetLoopEnd(message.value); break;
        case Seek: m_stream->TimeSeek(message.value); break;
        case Stop: m_stream->CloseWithSuccess(); break;
        default: break;
        }
    }
}

void DecodingTask::CheckQueueFlags()
{
    if (m_stream->IsOpen() && (m_queue->GetFlags() & BufferQueue::SourceReleased))
        m_stream->CloseWithSuccess();
}

void DecodingTask::Fill()
{
    m_queue->SourceResumed();
    while (DecodingBuffer* buffer = m_queue->GetFreeBuffer()) {
        m_stream->Read(buffer);
        switch (m_stream->GetState()) {
        case CompressedAudioStream::StateOpen:
            m_queue->SourceResumed();
            m_queue->ReturnFilledBuffer(buffer);
            break;
        case CompressedAudioStream::StateDrained:
            if (buffer->GetUsedSize() > 0)
                m_queue->ReturnFilledBuffer(buffer);
            else
                m_queue->ReturnFreeBuffer(buffer);
            m_queue->SetFlag(BufferQueue::Ended);
            return;
        default:
            m_queue->ReturnFreeBuffer(buffer);
            m_queue->SetFlag(BufferQueue::DecoderReleased);
            m_state = TaskFailed;
            return;
        }
    }
}

void DecodingTask::Run()
{
    ProcessMessages();
    CheckQueueFlags();
    switch (m_stream->GetState()) {
    case CompressedAudioStream::StateClosed:
        m_queue->SetFlag(BufferQueue::DecoderReleased);
        m_state = TaskFinished;
        break;
    case CompressedAudioStream::StateOpen:
        Fill();
        break;
    case CompressedAudioStream::StateDrained:
        m_queue->SetFlag(BufferQueue::Ended);
        break;
    case CompressedAudioStream::StateFailed:
        m_queue->SetFlag(BufferQueue::DecoderReleased);
        m_state = TaskFailed;
        break;
    default:
        break;
    }
}
