#include "Files/Time/Time_Source.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_map>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Instance/ZubObject.h"

CTimeSource* g_pGlobalTimeSource = nullptr;
CStatefulTimeSource* g_pGameTimeSource = nullptr;
CTimeSource* g_pSDTimeSourceParent = nullptr;

int CTimeSource::idCtr = 0;

namespace {

constexpr double kMicrosPerSecond = 1000000.0;
constexpr double kMinSecondPeriod = 0.000001;
constexpr double kMaxPeriod = 9.223372036854775e18;

// Objects kept alive for time sources, with the number of sources holding each.
std::unordered_map<ZubObjectBase*, int>& HeldObjects() {
    static std::unordered_map<ZubObjectBase*, int> held;
    return held;
}

void HoldObject(ZubObjectBase* object) {
    if (HeldObjects()[object]++ == 0) AddGlobalObject(object);
}

void ReleaseObject(ZubObjectBase* object) {
    auto it = HeldObjects().find(object);
    if (it == HeldObjects().end() || --it->second > 0) return;
    HeldObjects().erase(it);
    RemoveGlobalObject(object);
}

bool IsMethodValue(const RValue& value) {
    return value.Kind() == VALUE_OBJECT && value.pObj != nullptr && value.pObj->m_kind == OBJECT_KIND_SCRIPTREF;
}

bool ArgumentsUsable(const RValue* arguments) {
    if (arguments == nullptr) return true;
    if (arguments->Kind() != VALUE_ARRAY || arguments->pArray == nullptr) return false;
    return arguments->pArray->length == 0 || arguments->pArray->m_Array != nullptr;
}

int64_t PeriodInUnits(double period, int units) {
    const double scaled =
        units == TS_UNITS_SECONDS ? std::max(period, kMinSecondPeriod) * kMicrosPerSecond : std::max(period, 1.0);
    return static_cast<int64_t>(std::min(scaled, kMaxPeriod));
}

void DeleteSource(CTimeSource* source) { delete source; }

}  // namespace

// CTimeSource

CTimeSource::CTimeSource() : m_id(idCtr++) {}

CTimeSource::CTimeSource(int id) : m_id(id) {
    assert(id >= idCtr && "_id >= idCtr");
    idCtr = id + 1;
}

CTimeSource::~CTimeSource() { DeleteChildren(); }

void CTimeSource::DeleteChildren() {
    std::vector<CTimeSource*> children;
    children.swap(m_children);
    ++m_childrenVersion;
    for (CTimeSource* child : children) DeleteSource(child);
}

bool CTimeSource::HasChild(const CTimeSource* child) const {
    return std::find(m_children.begin(), m_children.end(), child) != m_children.end();
}

bool CTimeSource::StillChild(const CTimeSource* child, uint64_t version) const {
    return version == m_childrenVersion || HasChild(child);
}

void CTimeSource::Destroy(CTimeSource* source) {
    if (source == this)
        DeleteChildren();
    else
        RemoveChild(source);
}

CTimeSource* CTimeSource::GetDestroyingSource() { return this; }

void CTimeSource::Tick(int64_t time) { m_pendingTime += time; }

CTimeSource* CTimeSource::FindLockedSource() {
    for (CTimeSource* child : m_children)
        if (CTimeSource* locked = child->FindLockedSource()) return locked;
    return nullptr;
}

void CTimeSource::MarkForDestruction(bool recursive) {
    if (!recursive) return;
    for (CTimeSource* child : m_children) child->MarkForDestruction(true);
}

CConfigurableTimeSource* CTimeSource::AddChild(const TimeSourceConfig& config) {
    if (!CConfigurableTimeSource::ValidateConfig(config)) return nullptr;
    auto* child = new CConfigurableTimeSource(this, config);
    m_children.push_back(child);
    ++m_childrenVersion;
    return child;
}

CSelfDestructingTimeSource* CTimeSource::AddChild(double period, int units, const RValue& callback, bool loop) {
    TimeSourceConfig config;
    config.period = period;
    config.units = units;
    config.callback = &callback;
    config.repetitions = loop ? -1 : 1;
    config.expiryType = TS_EXPIRY_AFTER;
    if (!CConfigurableTimeSource::ValidateConfig(config)) return nullptr;
    auto* child = new CSelfDestructingTimeSource(this, config);
    m_children.push_back(child);
    ++m_childrenVersion;
    return child;
}

void CTimeSource::TickChildren() {
    for (CTimeSource* child : m_children) child->Tick(m_pendingTime);
    m_pendingTime = 0;
}

void CTimeSource::CheckChildren() {
    const std::vector<CTimeSource*> snapshot = m_children;
    uint64_t version = m_childrenVersion;
    for (CTimeSource* source : snapshot) {
        if (!StillChild(source, version)) continue;
        auto* child = static_cast<CConfigurableTimeSource*>(source);
        if (!child->IsMarkedForDestruction()) {
            if (child->IsDue()) child->HandleExpiry();
            if (StillChild(source, version)) child->CheckChildren();
        }
        if (!StillChild(source, version) || !child->IsMarkedForDestruction()) continue;
        RemoveChild(child);
        version = m_childrenVersion;  // only children already visited are gone
    }
}

void CTimeSource::RemoveChild(CTimeSource* child) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    m_children.erase(it);
    ++m_childrenVersion;
    DeleteSource(child);
}

CTimeSource* CTimeSource::FindSourceWithId(int id) {
    if (m_id == id) return this;
    for (CTimeSource* child : m_children)
        if (CTimeSource* found = child->FindSourceWithId(id)) return found;
    return nullptr;
}

// CStatefulTimeSource

CStatefulTimeSource::CStatefulTimeSource() { m_kind = TS_KIND_STATEFUL_ROOT; }

CStatefulTimeSource::CStatefulTimeSource(int id) : CTimeSource(id) { m_kind = TS_KIND_STATEFUL_ROOT; }

void CStatefulTimeSource::Start() { PropagateState(TS_STATE_ACTIVE); }

void CStatefulTimeSource::Pause() {
    if (m_state == TS_STATE_ACTIVE) m_state = TS_STATE_PAUSED;
    for (CTimeSource* child : m_children) static_cast<CStatefulTimeSource*>(child)->Pause();
}

void CStatefulTimeSource::Resume() {
    if (m_state == TS_STATE_PAUSED) m_state = TS_STATE_ACTIVE;
    for (CTimeSource* child : m_children) static_cast<CStatefulTimeSource*>(child)->Resume();
}

void CStatefulTimeSource::PropagateState(int state) {
    m_state = state;
    for (CTimeSource* child : m_children) static_cast<CStatefulTimeSource*>(child)->PropagateState(state);
}

// CConfigurableTimeSource

CConfigurableTimeSource::CConfigurableTimeSource(CTimeSource* parent, const TimeSourceConfig& config)
    : m_pParent(parent) {
    m_kind = TS_KIND_CONFIGURABLE;
    m_state = TS_STATE_INITIAL;
    m_callback.kind = VALUE_UNSET;
    m_arguments.kind = VALUE_UNSET;
    Apply(config);
}

CConfigurableTimeSource::~CConfigurableTimeSource() {
    m_pParent = nullptr;
    DetachCallback();
    DetachArguments();
    DeleteChildren();
}

bool CConfigurableTimeSource::ValidatePeriod(double period, int units) {
    if (units == TS_UNITS_FRAMES) {
        if (period < 1.0)
            dbg_csol.Output("Warning: Frame-based time source period was too low and will be clipped (min: 1).\n");
        else if (period != std::floor(period))
            dbg_csol.Output("Warning: Non-integral period for a frame-based time source will be converted to an integer.\n");
        return true;
    }
    if (units == TS_UNITS_SECONDS) {
        if (period < kMinSecondPeriod)
            dbg_csol.Output("Warning: Second-based time source period was too low and will be clipped (min: 1e-6).\n");
        return true;
    }
    return false;
}

bool CConfigurableTimeSource::ValidateConfig(const TimeSourceConfig& config) {
    if (config.units != TS_UNITS_SECONDS && config.units != TS_UNITS_FRAMES) {
        ZubError("Illegal time source unit type: %d", config.units);
        return false;
    }
    ValidatePeriod(config.period, config.units);
    if (config.callback == nullptr || !RValue_IsCallable(config.callback)) {
        ZubError("Time source callback must be a method or function");
        return false;
    }
    if (!ArgumentsUsable(config.arguments)) {
        ZubError("Time source callback arguments must be an array");
        return false;
    }
    if (config.repetitions == 0 || config.repetitions < -1) {
        ZubError("Illegal time source repetition value: %d", static_cast<int>(config.repetitions));
        return false;
    }
    if (config.expiryType != TS_EXPIRY_NEAREST && config.expiryType != TS_EXPIRY_AFTER) {
        ZubError("Illegal time source expiry type: %d", config.expiryType);
        return false;
    }
    return true;
}

void CConfigurableTimeSource::Apply(const TimeSourceConfig& config) {
    m_period = PeriodInUnits(config.period, config.units);
    m_units = config.units;
    m_repetitions = config.repetitions;
    m_expiryType = config.expiryType;
    AttachCallback(*config.callback);
    AttachArguments(config.arguments);
    Reset();
}

void CConfigurableTimeSource::AttachCallback(const RValue& callback) {
    DetachCallback();
    COPY_RValue(&m_callback, &callback);
    if (IsMethodValue(m_callback)) HoldObject(m_callback.pObj);
}

void CConfigurableTimeSource::DetachCallback() {
    if (IsMethodValue(m_callback)) ReleaseObject(m_callback.pObj);
    FREE_RValue(&m_callback);
    m_callback.kind = VALUE_UNSET;
}

void CConfigurableTimeSource::AttachArguments(const RValue* arguments) {
    DetachArguments();
    if (arguments == nullptr) return;
    DEEP_COPY_RValue(&m_arguments, arguments);
    RefDynamicArrayOfRValue* array = m_arguments.pArray;
    if (array->m_pHolder != nullptr) HoldObject(array->m_pHolder);
    for (int i = 0; i < array->length; ++i) m_argumentPointers.push_back(static_cast<ZubRValue*>(&array->m_Array[i]));
}

void CConfigurableTimeSource::DetachArguments() {
    m_argumentPointers.clear();
    if (m_arguments.Kind() == VALUE_ARRAY && m_arguments.pArray != nullptr && m_arguments.pArray->m_pHolder != nullptr)
        ReleaseObject(m_arguments.pArray->m_pHolder);
    FREE_RValue(&m_arguments);
    m_arguments.kind = VALUE_UNSET;
}

bool CConfigurableTimeSource::Reconfigure(const TimeSourceConfig& config) {
    if (!ValidateConfig(config)) return false;
    Apply(config);
    return true;
}

void CConfigurableTimeSource::Destroy(CTimeSource* source) { RemoveChild(source); }

CTimeSource* CConfigurableTimeSource::GetDestroyingSource() { return m_pParent; }

void CConfigurableTimeSource::Tick(int64_t time) {
    m_pendingTime = time;
    if (m_state == TS_STATE_ACTIVE) m_elapsed += m_units == TS_UNITS_FRAMES ? 1 : time;
    TickChildren();
}

CTimeSource* CConfigurableTimeSource::FindLockedSource() {
    return m_locked ? this : CTimeSource::FindLockedSource();
}

void CConfigurableTimeSource::MarkForDestruction(bool recursive) {
    m_markedForDestruction = true;
    CTimeSource::MarkForDestruction(recursive);
}

void CConfigurableTimeSource::Start() {
    if (HasFinished()) {
        m_state = TS_STATE_INITIAL;
        m_elapsed = 0;
        m_repsRemaining = m_repetitions;
    }
    PropagateState(TS_STATE_ACTIVE);
}

void CConfigurableTimeSource::Stop() {
    if (m_state != TS_STATE_INITIAL && !HasFinished()) {
        m_state = TS_STATE_STOPPED;
        m_elapsed = 0;
    }
    for (CTimeSource* child : m_children) static_cast<CConfigurableTimeSource*>(child)->Stop();
}

void CConfigurableTimeSource::Reset() {
    PropagateState(TS_STATE_INITIAL);
    m_elapsed = 0;
    m_repsRemaining = m_repetitions;
    m_repsCompleted = 0;
}

double CConfigurableTimeSource::GetPeriod() const {
    const double period = static_cast<double>(m_period);
    return m_units == TS_UNITS_SECONDS ? period / kMicrosPerSecond : period;
}

double CConfigurableTimeSource::GetTimeRemaining() const {
    const double remaining = static_cast<double>(std::max<int64_t>(m_period - m_elapsed, 0));
    return m_units == TS_UNITS_SECONDS ? remaining / kMicrosPerSecond : remaining;
}

void CConfigurableTimeSource::HandleExpiry() {
    ++m_repsCompleted;
    if (m_repsRemaining > 0) --m_repsRemaining;
    if (!HasFinished()) {
        m_elapsed = m_elapsed < m_period ? m_elapsed - m_period : m_elapsed % m_period;
    } else {
        m_elapsed = m_period;
        m_state = TS_STATE_STOPPED;
    }
    RunCallback();
}

void CConfigurableTimeSource::RunCallback() {
    struct LockGuard {
        bool& locked;
        explicit LockGuard(bool& flag) : locked(flag) { locked = true; }
        ~LockGuard() { locked = false; }
    } guard(m_locked);
    auto* global = reinterpret_cast<CInstance*>(g_pGlobal);
    ZubRValue result;
    ZubKez_CallMethod(global, global, result, static_cast<int>(m_argumentPointers.size()), m_callback,
                      m_argumentPointers.data());
}

// CSelfDestructingTimeSource

CSelfDestructingTimeSource::CSelfDestructingTimeSource(CTimeSource* parent, const TimeSourceConfig& config)
    : CConfigurableTimeSource(parent, config) {
    m_kind = TS_KIND_SELF_DESTRUCTING;
    m_state = TS_STATE_ACTIVE;
}

void CSelfDestructingTimeSource::HandleExpiry() {
    ++m_repsCompleted;
    if (m_repsRemaining > 0) --m_repsRemaining;
    if (!HasFinished())
        m_elapsed = m_elapsed < m_period ? m_elapsed - m_period : m_elapsed % m_period;
    else
        m_markedForDestruction = true;
    RunCallback();
}
