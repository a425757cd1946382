// A minimal container on the shared base: a vector of stored values whose
// Clear cascades like a list's; counts its destructions by name.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Files/Code/VM_GC.h"
#include "Files/Support/DS_Core.h"

namespace dscore {

inline std::map<std::string, int>& Destructions() {
    static std::map<std::string, int> counts;
    return counts;
}

class TestContainer : public CDS_Container {
public:
    TestContainer(int32_t kind, std::string name) : CDS_Container(kind), m_name(std::move(name)) {}
    ~TestContainer() override {
        Clear();
        ++Destructions()[m_name];
    }

    void Add(const RValue& value, uint32_t marks = 0) {
        RValue slot{};
        slot.kind = VALUE_UNDEFINED;
        m_values.push_back(slot);
        StoreValue(&m_values.back(), &value);
        m_values.back().kind |= marks;
    }

    void Clear() {
        DS_ClearScope scope(this);
        for (RValue& value : m_values) DS_ReleaseStored(&value);
        m_values.clear();
    }

    void ReportValues4GC(ZubObjectBase* proxy) override {
        for (RValue& value : m_values) AddGCRefRValue(&value, proxy);
    }

private:
    std::string m_name;
    std::vector<RValue> m_values;
};

inline RValue Number(double value) {
    RValue v{};
    v.val = value;
    v.kind = VALUE_REAL;
    return v;
}

}  // namespace dscore
