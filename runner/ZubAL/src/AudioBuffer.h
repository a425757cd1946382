// Interleaved float samples, frame-major, with separate capacity and
// current channel and frame counts.
#pragma once

class AudioBuffer {
public:
    AudioBuffer() = default;
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;
    virtual ~AudioBuffer();

    // Reallocates for channels x frames; contents undefined, counts unchanged.
    void Resize(int channels, int frames);
    // Sets the counts (at least 1 each), growing the allocation when needed,
    // and zeroes the samples.
    virtual void ExpandToFit(int channels, int frames);
    void Clear();
    void Free();
    float Read(int channel, int frame) const;
    void Write(int channel, int frame, float value);
    float* GetData() const { return m_data; }
    int GetNumChannels() const { return m_channels; }
    int GetNumFrames() const { return m_frames; }
    int GetCapacityChannels() const { return m_capacityChannels; }
    int GetCapacityFrames() const { return m_capacityFrames; }

private:
    float* m_data = nullptr;
    int m_capacityChannels = 0;
    int m_capacityFrames = 0;
    int m_channels = 0;
    int m_frames = 0;
};
