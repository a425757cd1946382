// A value that moves linearly to a target over a wall-clock duration; the
// library's tick advances every ramp in progress.
#pragma once

#include <cstdint>
#include <forward_list>

class TimeRampedParamLinear {
public:
    explicit TimeRampedParamLinear(float x = 0.0f) : m_value(x), m_startValue(x), m_targetValue(x) {}
    ~TimeRampedParamLinear();
    TimeRampedParamLinear(const TimeRampedParamLinear&) = delete;
    TimeRampedParamLinear& operator=(const TimeRampedParamLinear&) = delete;

    float Get() const { return m_value; }
    float GetTarget() const { return m_targetValue; }
    // duration in milliseconds; 0 or less jumps at once.
    void Set(float target, double durationMs);
    // False once the target is reached.
    bool Update();

    // Updates every ramp in progress and drops the finished ones.
    static void UpdateAll();
    static bool AnyRamping();

private:
    float m_value;
    float m_startValue;
    float m_targetValue;
    float m_delta = 0.0f;
    int64_t m_startTime = 0;
    int64_t m_endTime = 0;
    float m_invDuration = 0.0f;
};
