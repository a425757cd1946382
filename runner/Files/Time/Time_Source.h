// Time sources: a tree of timers, each counting the time its parent hands
// down and calling a script callback when its period expires.
#pragma once

#include <cstdint>
#include <vector>

#include "Files/Code/RValue.h"
#include "Files/Code/ZubRValue.h"

class CConfigurableTimeSource;
class CSelfDestructingTimeSource;

enum ETimeSourceKind { TS_KIND_STATELESS_ROOT = 0, TS_KIND_STATEFUL_ROOT = 1, TS_KIND_CONFIGURABLE = 2, TS_KIND_SELF_DESTRUCTING = 3 };
enum ETimeSourceState { TS_STATE_INITIAL = 0, TS_STATE_ACTIVE = 1, TS_STATE_PAUSED = 2, TS_STATE_STOPPED = 3 };
enum ETimeSourceUnits { TS_UNITS_SECONDS = 0, TS_UNITS_FRAMES = 1 };
enum ETimeSourceExpiry { TS_EXPIRY_NEAREST = 0, TS_EXPIRY_AFTER = 1 };

// The settings of a configurable source, as scripts give them.
struct TimeSourceConfig {
    double period = 0.0;
    int units = TS_UNITS_SECONDS;
    const RValue* callback = nullptr;
    const RValue* arguments = nullptr;  // null: none
    int64_t repetitions = 1;
    int expiryType = TS_EXPIRY_AFTER;
};

// A stateless root: it passes the time it is given down to its children.
class CTimeSource {
public:
    static int idCtr;

    CTimeSource();
    explicit CTimeSource(int id);
    virtual ~CTimeSource();
    CTimeSource(const CTimeSource&) = delete;
    CTimeSource& operator=(const CTimeSource&) = delete;

    // With this source, deletes every child; with a child, deletes that child.
    virtual void Destroy(CTimeSource* source);
    virtual CTimeSource* GetDestroyingSource();
    virtual void Tick(int64_t time);
    virtual CTimeSource* FindLockedSource();
    virtual void MarkForDestruction(bool recursive);

    // Null (after a script error under suppression) when the settings are invalid.
    CConfigurableTimeSource* AddChild(const TimeSourceConfig& config);
    CSelfDestructingTimeSource* AddChild(double period, int units, const RValue& callback, bool loop);

    void TickChildren();
    void CheckChildren();
    void RemoveChild(CTimeSource* child);
    CTimeSource* FindSourceWithId(int id);

    const std::vector<CTimeSource*>& GetChildren() const { return m_children; }
    int GetNumChildren() const { return static_cast<int>(m_children.size()); }
    int GetId() const { return m_id; }
    int GetType() const { return m_kind; }

protected:
    bool HasChild(const CTimeSource* child) const;
    void DeleteChildren();
    // Whether the child is still here, knowing the children as of that version.
    bool StillChild(const CTimeSource* child, uint64_t version) const;

    int64_t m_pendingTime = 0;
    std::vector<CTimeSource*> m_children;  // owned, in creation order
    uint64_t m_childrenVersion = 0;        // changes with every add or removal
    int m_kind = TS_KIND_STATELESS_ROOT;
    int m_id;
};

// A root with a state (the game source); starts active.
class CStatefulTimeSource : public CTimeSource {
public:
    CStatefulTimeSource();
    explicit CStatefulTimeSource(int id);

    virtual void Start();
    void Pause();
    void Resume();
    void PropagateState(int state);
    int GetState() const { return m_state; }

protected:
    int m_state = TS_STATE_ACTIVE;
};

// A timer under a parent, calling its callback on each expiry.
class CConfigurableTimeSource : public CStatefulTimeSource {
public:
    // Call only with settings that passed ValidateConfig.
    CConfigurableTimeSource(CTimeSource* parent, const TimeSourceConfig& config);
    ~CConfigurableTimeSource() override;

    // Checks the settings, raising the script errors and printing the
    // period warnings; false when they cannot be used.
    static bool ValidateConfig(const TimeSourceConfig& config);
    // The period warnings only; false for invalid units.
    static bool ValidatePeriod(double period, int units);

    void Destroy(CTimeSource* source) override;
    CTimeSource* GetDestroyingSource() override;
    void Tick(int64_t time) override;
    CTimeSource* FindLockedSource() override;
    void MarkForDestruction(bool recursive) override;
    void Start() override;
    virtual void HandleExpiry();

    void Stop();
    void Reset();
    // False (nothing changed) when the settings are invalid.
    bool Reconfigure(const TimeSourceConfig& config);

    bool IsDue() const { return m_state == TS_STATE_ACTIVE && m_elapsed >= m_period; }
    bool IsMarkedForDestruction() const { return m_markedForDestruction; }
    double GetPeriod() const;
    int GetUnits() const { return m_units; }
    int64_t GetRepsCompleted() const { return m_repsCompleted; }
    int64_t GetRepsRemaining() const { return m_repsRemaining; }
    double GetTimeRemaining() const;
    CTimeSource* GetParent() const { return m_pParent; }
    bool IsLocked() const { return m_locked; }
    bool HasFinished() const { return m_repsRemaining == 0; }

protected:
    void Apply(const TimeSourceConfig& config);
    void AttachCallback(const RValue& callback);
    void AttachArguments(const RValue* arguments);
    void DetachCallback();
    void DetachArguments();
    void RunCallback();

    int64_t m_elapsed = 0;
    int64_t m_period = 0;  // microseconds or frames
    bool m_markedForDestruction = false;
    CTimeSource* m_pParent;
    RValue m_callback{};
    RValue m_arguments{};  // own copy of the argument array, unset when none
    std::vector<ZubRValue*> m_argumentPointers;
    int m_units = TS_UNITS_SECONDS;
    int64_t m_repetitions = 1;
    int64_t m_repsRemaining = 1;
    int64_t m_repsCompleted = 0;
    int m_expiryType = TS_EXPIRY_AFTER;
    bool m_locked = false;
};

// A call_later timer: active from the start, removed after its last expiry.
class CSelfDestructingTimeSource : public CConfigurableTimeSource {
public:
    CSelfDestructingTimeSource(CTimeSource* parent, const TimeSourceConfig& config);
    void HandleExpiry() override;
};

// The roots: real time, game time and the parent of call_later timers.
extern CTimeSource* g_pGlobalTimeSource;
extern CStatefulTimeSource* g_pGameTimeSource;
extern CTimeSource* g_pSDTimeSourceParent;
