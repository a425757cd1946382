// Event records of object types, written by the game-data writer and read
// back by the loader.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "EventWriter.h"
#include "Files/Code/Code_Main.h"
#include "Files/Object/Object_Class.h"
#include "Files/Room/Event.h"
#include "Files/Room/Wad.h"
#include "Files/Runner/Runner_Form.h"
#include "IosWriter.h"

namespace {

using iosbuild::IosEvent;

constexpr uint32_t RECORD_FIELDS = 9;  // name to mask, before the events (no physics)

struct Written {
    std::vector<uint8_t> bytes;
    uint32_t record = 0;
    iosbuild::EventsLayout events;
};

// An OBJT chunk holding one object record with the events.
Written WriteObject(const std::vector<IosEvent>& events) {
    iosbuild::IosWriter writer;
    Written written;
    writer.BeginChunk("OBJT");
    written.record = writer.String(std::string_view("obj_probe"));
    for (uint32_t i = 1; i < RECORD_FIELDS; ++i) writer.I32(i == 7 ? -1 : 0);  // no parent
    written.events = iosbuild::WriteObjectEvents(writer, events);
    writer.EndChunk();
    written.bytes = writer.Finish();
    return written;
}

class EventRecords : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedVersion = g_wadVersion;
        g_wadVersion = 2;
        g_fZubC = true;
    }
    void TearDown() override { g_wadVersion = m_savedVersion; }

    static WadView View(const Written& written) { return {written.bytes.data(), written.bytes.size()}; }

    int m_savedVersion = 0;
};

TEST_F(EventRecords, RoundTripThroughTheObjectLoader) {
    const Written written = WriteObject({{EVENT_STEP, 2, 40},
                                         {EVENT_CREATE, 0, 7},
                                         {EVENT_OTHER, 62, iosbuild::NO_CODE},
                                         {EVENT_STEP, 0, 41, false},
                                         {EVENT_STEP, 1, 42}});
    CObjectHox type(3);
    ASSERT_TRUE(type.LoadFromChunk(View(written), written.record));

    const auto codeOf = [&](int eventType, int number) {
        const CEvent* event = type.GetEventRecursive(eventType, number);
        if (event == nullptr) return -100;
        EXPECT_EQ(event->m_owner, 3);
        return event->m_code != nullptr ? event->m_code->m_index : -1;
    };
    EXPECT_EQ(codeOf(EVENT_CREATE, 0), 7);
    EXPECT_EQ(codeOf(EVENT_STEP, 0), -1) << "an entry without an action has no code";
    EXPECT_EQ(codeOf(EVENT_STEP, 1), 42);
    EXPECT_EQ(codeOf(EVENT_STEP, 2), 40);
    EXPECT_EQ(codeOf(EVENT_OTHER, 62), -1);
    EXPECT_EQ(codeOf(EVENT_DESTROY, 0), -100);
    EXPECT_EQ(written.events.lists.size(), 8u) << "a list for every type up to Other";
    for (const auto& slot : *type.m_eventsMap) delete slot.value->m_code;
}

TEST_F(EventRecords, ActionOutsideTheFileIsRefused) {
    Written written = WriteObject({{EVENT_CREATE, 0, 7}});
    const uint32_t entry = written.events.entries[0];
    CEvent event;
    const auto length = static_cast<uint32_t>(written.bytes.size());
    for (const uint32_t action : {length - 35, length, 0xFFFFFFF0u}) {
        iosbuild::PokeU32(written.bytes, entry + 8, action);
        EXPECT_FALSE(event.LoadFromChunk(View(written), entry + 4)) << action;
    }
    EXPECT_FALSE(event.LoadFromChunk(View(written), length - 4)) << "the record itself is cut";
    EXPECT_EQ(event.m_code, nullptr);
}

TEST_F(EventRecords, WriterRefusesNegativeEventTypes) {
    iosbuild::IosWriter writer;
    writer.BeginChunk("OBJT");
    const std::vector<IosEvent> events{{-1, 0, 1}};
    EXPECT_THROW(iosbuild::WriteObjectEvents(writer, events), std::invalid_argument);
}

}  // namespace
