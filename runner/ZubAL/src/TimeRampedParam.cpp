#include "ZubAL/src/TimeRampedParam.h"

#include <algorithm>

#include "ZubAL/src/zubal_hooks.h"

namespace {
std::forward_list<TimeRampedParamLinear*> rampingParams;
}

TimeRampedParamLinear::~TimeRampedParamLinear() { rampingParams.remove(this); }

void TimeRampedParamLinear::Set(float target, double durationMs)
{
    rampingParams.remove(this);
    const int64_t now = zubal::now_ns();
    if (durationMs <= 0.0) {
        m_value = m_targetValue = target;
        m_endTime = now;
        return;
    }
    const double durationNs = durationMs * 1000000.0;
    m_startValue = m_value;
    m_targetValue = target;
    m_delta = target - m_value;
    m_startTime = now;
    m_endTime = now + static_cast<int64_t>(durationNs);
    m_invDuration = static_cast<float>(1.0 / durationNs);
    rampingParams.push_front(this);
}

bool TimeRampedParamLinear::Update()
{
    const int64_t now = zubal::now_ns();
    if (now < m_endTime) {
        float f = std::clamp(static_cast<float>(now - m_startTime) * m_invDuration, 0.0f, 1.0f);
        m_value = m_startValue + f * m_delta;
        return true;
    }
    m_value = m_targetValue;
    return false;
}

void TimeRampedParamLinear::UpdateAll()
{
    rampingParams.remove_if([](TimeRampedParamLinear* param) { return !param->Update(); });
}

bool TimeRampedParamLinear::AnyRamping() { return !rampingParams.empty(); }
