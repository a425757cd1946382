#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "../IO/SandboxFixture.h"
#include "BuiltinCalls.h"
#include "Files/Buffer/Buffer_Async.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Function/Function_Buffer.h"

namespace {

class BufferBuiltins : public SandboxFixture {
protected:
    void SetUp() override {
        SandboxFixture::SetUp();
        g_fSuppressErrors = 0;
    }
    void TearDown() override {
        RunAsyncOnce();
        BufferAsync_Reset();
        FreeAllBuffers();
        SandboxFixture::TearDown();
    }

    static int Create(int size, int kind, int alignment) {
        return CallBuffer(F_BUFFER_Create, {Real(size), Real(kind), Real(alignment)});
    }
    static int WithBytes(const std::string& bytes, int kind = buffer_grow, int alignment = 1) {
        const int index = Create(int(bytes.size()), kind, alignment);
        IBuffer* buffer = GetIBuffer(index);
        memcpy(buffer->m_pData, bytes.data(), bytes.size());
        buffer->m_UsedSize = int(bytes.size());
        return index;
    }
    static std::string Used(int index) {
        const IBuffer* buffer = GetIBuffer(index);
        return std::string(reinterpret_cast<const char*>(buffer->m_pData), size_t(buffer->m_UsedSize));
    }
};

TEST_F(BufferBuiltins, SlotsAreReusedLowestFirstAndTheTableDoubles) {
    EXPECT_EQ(RaisedMessage([] { Create(16, 5, 1); }),
              "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, "
              "buffer_vbuffer");
    int last = 0, slots = 0;
    EXPECT_EQ(CountBuffers(last, slots), 0) << "a refused kind takes no slot";

    for (int i = 0; i < 32; ++i) ASSERT_EQ(Create(4, buffer_fixed, 1), i);
    EXPECT_EQ(BufferManager_GetBufferCount(), 32);
    EXPECT_EQ(Create(4, buffer_fixed, 1), 32);
    EXPECT_EQ(BufferManager_GetBufferCount(), 64) << "the 33rd live buffer doubles the table";
    Call(F_BUFFER_Delete, {BufferRef(0)});
    EXPECT_EQ(Create(4, buffer_fixed, 1), 0);
}

TEST_F(BufferBuiltins, ArgumentErrors) {
    const int fixed = Create(4, buffer_fixed, 1);
    struct Case {
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {[] { Create(-1, buffer_grow, 1); }, "buffer_create: Illegal size -1"},
        {[] { Create(4, buffer_grow, 2048); }, "buffer_create: Illegal alignment size 2048"},
        {[=] { Call(F_BUFFER_Write, {BufferRef(fixed), Real(buffer_u8), Undefined()}); },
         "buffer_write: argument 3 incorrect type (undefined) expecting a Number (ZubGR)"},
        {[=] {
             Call(F_BUFFER_Seek, {BufferRef(fixed), Real(buffer_seek_start), Real(4)});
             Call(F_BUFFER_Read, {BufferRef(fixed), Real(buffer_u8)});
         },
         "Attempting to read from outside the buffer, returning 0"},
        {[=] { Call(F_BUFFER_Copy, {BufferRef(fixed), Real(0), Real(1), BufferRef(fixed), Real(0)}); },
         "Source and Destination buffers can't be the same"},
        {[=] { Call(F_BUFFER_Copy, {BufferRef(fixed), Real(0), Real(1), Real(1), Real(0)}); },
         "Illegal Destination Buffer Index 1"},
        {[=] { Call(F_BUFFER_Set_Used_Size, {BufferRef(fixed), Real(-2)}); },
         "Illegal size passed to buffer_set_used_size -2"},
        {[] { Call(F_BUFFER_Compress, {Real(3), Real(0), Real(-1)}); },
         "Error in buffer_compress(): Illegal Buffer Index"},
        {[] { Call(F_BUFFER_Create_From_Vertex_Buffer, {Real(40), Real(buffer_fixed), Real(1)}); },
         "buffer_create_from_vertex_buffer: Specified vertex buffer doesn't exist."},
        {[=] {
             Call(F_BUFFER_Copy_From_Vertex_Buffer, {Real(40), Real(0), Real(1), BufferRef(fixed), Real(0)});
         },
         "buffer_copy_from_vertex_buffer: Illegal Vertex Buffer Index"},
    };
    for (const Case& c : cases) EXPECT_EQ(RaisedMessage(c.call), c.message);
}

TEST_F(BufferBuiltins, ReadPastTheEndGivesZeroWhilePeekGivesUndefinedSilently) {
    const int fixed = WithBytes("\x07");
    g_fSuppressErrors = 1;
    Call(F_BUFFER_Seek, {BufferRef(fixed), Real(buffer_seek_start), Real(1)});
    RValue read = Invoke(F_BUFFER_Read, {BufferRef(fixed), Real(buffer_u8)});
    EXPECT_EQ(read.Kind(), VALUE_REAL);
    EXPECT_EQ(read.val, 0.0);
    g_fSuppressErrors = 0;
    RValue peek = Invoke(F_BUFFER_Peek, {BufferRef(fixed), Real(1), Real(buffer_u8)});
    EXPECT_EQ(peek.Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(CallReal(F_BUFFER_Peek, {BufferRef(fixed), Real(0), Real(buffer_u8)}), 7.0);
}

TEST_F(BufferBuiltins, ExistsTypeAndUsedSize) {
    const int wrap = Create(100, buffer_wrap, 8);
    EXPECT_EQ(CallReal(F_BUFFER_Exists, {BufferRef(wrap)}), 1.0);
    EXPECT_EQ(CallReal(F_BUFFER_Exists, {Undefined()}), 0.0);
    EXPECT_EQ(CallReal(F_BUFFER_Exists, {Real(500)}), 0.0);
    EXPECT_EQ(CallReal(F_BUFFER_Get_Type, {BufferRef(wrap)}), buffer_wrap);
    EXPECT_EQ(CallReal(F_BUFFER_Get_Alignment, {BufferRef(wrap)}), 8.0);
    Call(F_BUFFER_Set_Used_Size, {BufferRef(wrap), Real(10)});
    Call(F_BUFFER_Set_Used_Size, {BufferRef(wrap), Real(0)});
    EXPECT_EQ(CallReal(F_BUFFER_Get_Used_Size, {BufferRef(wrap)}), 10.0) << "the used size only grows";
    Call(F_BUFFER_Set_Used_Size, {BufferRef(wrap), Real(1000)});
    EXPECT_EQ(CallReal(F_BUFFER_Get_Used_Size, {BufferRef(wrap)}), 100.0);
}

TEST_F(BufferBuiltins, FillWritesAlignedElementsWithZeroedPadding) {
    const int aligned = WithBytes(std::string(12, '\xEE'), buffer_fixed, 4);
    Call(F_BUFFER_Fill, {BufferRef(aligned), Real(0), Real(buffer_u16), Real(0x0102), Real(10)});
    EXPECT_EQ(Used(aligned), std::string("\x02\x01\0\0\x02\x01\0\0\x02\x01\xEE\xEE", 12));
    EXPECT_EQ(GetIBuffer(aligned)->m_Tell, 0);

    // An unaligned start begins with padding; a fill that cannot hold one
    // element writes nothing.
    const int shifted = WithBytes(std::string(8, '\xEE'), buffer_fixed, 4);
    Call(F_BUFFER_Fill, {BufferRef(shifted), Real(1), Real(buffer_u8), Real(9), Real(-1)});
    EXPECT_EQ(Used(shifted), std::string("\xEE\0\0\0\x09\0\0\0", 8));
    const int small = WithBytes("\xEE\xEE");
    Call(F_BUFFER_Fill, {BufferRef(small), Real(1), Real(buffer_u32), Real(1), Real(4)});
    EXPECT_EQ(Used(small), "\xEE\xEE");

    // A wrap buffer continues at byte 0.
    const int wrap = WithBytes(std::string(4, '\xEE'), buffer_wrap, 1);
    Call(F_BUFFER_Fill, {BufferRef(wrap), Real(3), Real(buffer_u16), Real(0x0102), Real(2)});
    EXPECT_EQ(Used(wrap), std::string("\x01\xEE\xEE\x02", 4));
}

TEST_F(BufferBuiltins, CopiesGrowWrapAndStopAtTheEnd) {
    const int source = WithBytes("abcdef");
    const int grow = Create(0, buffer_grow, 1);
    Call(F_BUFFER_Copy, {BufferRef(source), Real(2), Real(-1), BufferRef(grow), Real(96)});
    EXPECT_EQ(GetIBuffer(grow)->m_Size, 100) << "a grow destination ends exactly at the copy's end";
    EXPECT_EQ(Used(grow).substr(96), "cdef");

    const int wrapSource = WithBytes("abcd", buffer_wrap);
    const int fixed = WithBytes("......");
    Call(F_BUFFER_Copy, {BufferRef(wrapSource), Real(2), Real(6), BufferRef(fixed), Real(0)});
    EXPECT_EQ(Used(fixed), "cdabcd");
    Call(F_BUFFER_Copy, {BufferRef(source), Real(9), Real(3), BufferRef(fixed), Real(0)});
    EXPECT_EQ(Used(fixed), "cdabcd") << "a source offset past the used bytes copies nothing";

    const int stride = WithBytes("........", buffer_fixed);
    Call(F_BUFFER_Copy_Stride,
         {BufferRef(source), Real(0), Real(2), Real(2), Real(5), BufferRef(stride), Real(1), Real(3)});
    EXPECT_EQ(Used(stride), ".ab.cd.e") << "a fixed destination stops at its first byte outside";
}

TEST_F(BufferBuiltins, DigestsAndCrcOfAbc) {
    const int abc = WithBytes("abc");
    EXPECT_EQ(CallText(F_BUFFER_MD5, {BufferRef(abc), Real(0), Real(-1)}), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(CallText(F_BUFFER_SHA1, {BufferRef(abc), Real(0), Real(-1)}),
              "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(CallReal(F_BUFFER_CRC32, {BufferRef(abc), Real(0), Real(-1)}), 3403398717.0);
    EXPECT_EQ(CallReal(F_BUFFER_CRC32, {BufferRef(abc), Real(0), Real(0)}), 4294967295.0);

    // A wrap buffer's digest range continues at byte 0.
    const int wrap = WithBytes("cab", buffer_wrap);
    EXPECT_EQ(CallText(F_BUFFER_MD5, {BufferRef(wrap), Real(1), Real(3)}), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(BufferBuiltins, Base64RoundTrip) {
    const int abc = WithBytes("ab");
    EXPECT_EQ(CallText(F_BUFFER_Base64_Encode, {BufferRef(abc), Real(0), Real(-1)}), "YWI=");
    const int decoded = CallBuffer(F_BUFFER_Base64_Decode, {Str("YWJj")});
    ASSERT_GE(decoded, 0);
    EXPECT_EQ(Used(decoded), "abc");
    int last = 0, slots = 0;
    const int before = CountBuffers(last, slots);
    EXPECT_EQ(CallBuffer(F_BUFFER_Base64_Decode, {Str("")}), -1);
    EXPECT_EQ(CountBuffers(last, slots), before) << "a failed decode leaves no buffer";
}

TEST_F(BufferBuiltins, CompressRoundTripKeepsKindAndAlignment) {
    std::string text;
    for (int i = 0; i < 500; ++i) text += "molvane " + std::to_string(i % 7);
    const int source = WithBytes(text, buffer_fixed, 4);
    const int packed = CallBuffer(F_BUFFER_Compress, {BufferRef(source), Real(0), Real(-1)});
    ASSERT_GE(packed, 0);
    std::vector<uint8_t> inflated(text.size());
    uLongf length = uLongf(inflated.size());
    const std::string stream = Used(packed);
    ASSERT_EQ(uncompress(inflated.data(), &length, reinterpret_cast<const Bytef*>(stream.data()), uLong(stream.size())),
              Z_OK)
        << "the result is a zlib stream";
    const int unpacked = CallBuffer(F_BUFFER_Decompress, {BufferRef(packed)});
    ASSERT_GE(unpacked, 0);
    EXPECT_EQ(Used(unpacked), text);
    EXPECT_EQ(GetIBuffer(unpacked)->m_Type, buffer_fixed);
    EXPECT_EQ(GetIBuffer(unpacked)->m_Alignment, 4);
    EXPECT_EQ(GetIBuffer(unpacked)->m_Tell, 0);

    const int garbage = WithBytes("not a zlib stream");
    EXPECT_EQ(CallBuffer(F_BUFFER_Decompress, {BufferRef(garbage)}), -1);
}

TEST_F(BufferBuiltins, SaveAndLoadThroughTheSaveArea) {
    const int source = WithBytes("hello");
    Call(F_BUFFER_Save, {BufferRef(source), Str("dir/h.bin")});
    EXPECT_EQ(ReadText(m_save + "dir/h.bin"), "hello");
    const int loaded = CallBuffer(F_BUFFER_Load, {Str("dir/h.bin")});
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(Used(loaded), "hello");
    EXPECT_EQ(CallBuffer(F_BUFFER_Load, {Str("missing.bin")}), -1);
    Call(F_BUFFER_Save, {BufferRef(source), Str((m_outside + "x.bin").c_str())});
    EXPECT_FALSE(std::filesystem::exists(m_outside + "x.bin")) << "saves stay inside the sandbox";
    const int partial = WithBytes("......");
    Call(F_BUFFER_Load_Partial, {BufferRef(partial), Str("dir/h.bin"), Real(1), Real(3), Real(2)});
    EXPECT_EQ(Used(partial), "..ell.");
}

TEST_F(BufferBuiltins, AsyncSaveLandsInTheDefaultFolder) {
    const int source = WithBytes("payload");
    const double id = CallReal(F_BUFFER_Save_Async, {BufferRef(source), Str("a.dat"), Real(0), Real(-1)});
    ASSERT_GE(id, 0);
    Call(F_BUFFER_Delete, {BufferRef(source)});
    const std::vector<AsyncEvent> events = RunAsyncOnce();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].number, ASYNC_EVENT_SAVE_LOAD);
    EXPECT_EQ(events[0]["id"], std::to_string(int(id)));
    EXPECT_EQ(events[0]["status"], "1");
    EXPECT_EQ(events[0]["error"], "0");
    EXPECT_EQ(ReadText(m_save + "default/a.dat"), "payload") << "saves copy their bytes at call time";
}

TEST_F(BufferBuiltins, GroupsQueueUntilTheirEndAndWriteNewestFirst) {
    const int x = WithBytes("x");
    const int y = WithBytes("y");
    EXPECT_EQ(RaisedMessage([] { Call(F_BUFFER_Async_Group_Begin, {Str("a/b")}); }),
              "Group name should not contain whitespace or slash characters.");
    Call(F_BUFFER_Async_Group_Begin, {Str("slot1")});
    EXPECT_EQ(CallReal(F_BUFFER_Save_Async, {BufferRef(x), Str("same"), Real(0), Real(-1)}), -1.0);
    EXPECT_EQ(CallReal(F_BUFFER_Save_Async, {BufferRef(y), Str("same"), Real(0), Real(-1)}), -1.0);
    EXPECT_EQ(RaisedMessage([=] { Call(F_BUFFER_Load_Async, {BufferRef(x), Str("z"), Real(0), Real(-1)}); }),
              "mixing async save and loads in the same group");
    const double id = CallReal(F_BUFFER_Async_Group_End, {});
    ASSERT_GE(id, 0);
    EXPECT_FALSE(IsInBufferGroupOperation());
    const std::vector<AsyncEvent> events = RunAsyncOnce();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["id"], std::to_string(int(id)));
    EXPECT_EQ(events[0]["status"], "1");
    EXPECT_EQ(ReadText(m_save + "slot1/same"), "x") << "y is written first, then x over it";
    EXPECT_EQ(RaisedMessage([] { Call(F_BUFFER_Async_Group_End, {}); }), "no matching buffer_group_begin");
}

TEST_F(BufferBuiltins, PendingLoadKeepsItsBufferAlive) {
    WriteText(m_save + "default/l.dat", "loaded");
    const int target = Create(0, buffer_grow, 1);
    ASSERT_GE(CallReal(F_BUFFER_Load_Async, {BufferRef(target), Str("l.dat"), Real(0), Real(-1)}), 0);
    EXPECT_EQ(RaisedMessage([=] { Call(F_BUFFER_Delete, {BufferRef(target)}); }),
              "Cannot delete buffer, it's in use by 1 others");
    const std::vector<AsyncEvent> events = RunAsyncOnce();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["status"], "1");
    EXPECT_EQ(Used(target), "loaded");
    Call(F_BUFFER_Delete, {BufferRef(target)});
    EXPECT_EQ(GetIBuffer(target), nullptr);
}

TEST_F(BufferBuiltins, LoadGroupsReadTheGroupFolderAndRefuseBundleFiles) {
    WriteText(m_save + "slot2/a", "first");
    WriteText(m_save + "b", "bare name");
    const int a = Create(0, buffer_grow, 1);
    const int b = Create(0, buffer_grow, 1);
    Call(F_BUFFER_Async_Group_Begin, {Str("slot2")});
    Call(F_BUFFER_Load_Async, {BufferRef(a), Str("a"), Real(0), Real(-1)});
    Call(F_BUFFER_Load_Async, {BufferRef(b), Str("b"), Real(0), Real(-1)});
    ASSERT_GE(CallReal(F_BUFFER_Async_Group_End, {}), 0);
    const std::vector<AsyncEvent> events = RunAsyncOnce();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["status"], "1");
    EXPECT_EQ(Used(a), "first");
    EXPECT_EQ(Used(b), "bare name") << "a file missing from the group folder is read by its own name";

    WriteText(m_game + "shipped", "bundle");
    Call(F_BUFFER_Async_Group_Begin, {Str("slot3")});
    Call(F_BUFFER_Load_Async, {BufferRef(a), Str("shipped"), Real(0), Real(-1)});
    Call(F_BUFFER_Load_Async, {BufferRef(b), Str("b"), Real(0), Real(-1)});
    EXPECT_EQ(RaisedMessage([] { Call(F_BUFFER_Async_Group_End, {}); }),
              "Do not mix buffer loads from bundle and savedata in one group.");
    EXPECT_FALSE(IsInBufferGroupOperation());
    EXPECT_EQ(GetIBuffer(a)->m_RefCount, 0) << "the refused loads let their buffers go";
}

TEST_F(BufferBuiltins, FailedLoadCompletesWithStatusZero) {
    const int target = Create(0, buffer_grow, 1);
    Call(F_BUFFER_Load_Async, {BufferRef(target), Str("nothing.dat"), Real(0), Real(-1)});
    const std::vector<AsyncEvent> events = RunAsyncOnce();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["status"], "0");
    EXPECT_EQ(GetIBuffer(target)->m_RefCount, 0);
}

TEST_F(BufferBuiltins, NativeEntryPointsAndAdoptedBuffers) {
    const int grow = Create(8, buffer_grow, 1);
    const int fixed = Create(8, buffer_fixed, 1);
    int size = 0;
    EXPECT_TRUE(bufferGetContents(grow, nullptr, &size));
    EXPECT_EQ(size, 8);
    EXPECT_FALSE(bufferGetContents(99, nullptr, &size));
    EXPECT_TRUE(bufferResize(grow, 100));
    EXPECT_EQ(GetIBuffer(grow)->m_Size, 100);
    EXPECT_FALSE(bufferResize(fixed, 100)) << "only grow buffers resize";
    Call(F_BUFFER_Delete, {BufferRef(grow)});
    EXPECT_EQ(Buffer_Adopt(new Buffer_Standard(4, buffer_fixed, 1)), grow) << "adopted buffers take the lowest slot";
}

TEST_F(BufferBuiltins, TemprlocAdmitsOnlyFoldersInsideTheSaveArea) {
    EXPECT_EQ(CallReal(F_BUFFER_Async_Group_Option, {Str("temprloc"), Str("/")}), 0.0);
    const int source = WithBytes("z");
    Call(F_BUFFER_Save, {BufferRef(source), Str((m_outside + "escaped.bin").c_str())});
    EXPECT_FALSE(std::filesystem::exists(m_outside + "escaped.bin"));
    EXPECT_EQ(CallReal(F_BUFFER_Async_Group_Option, {Str("subtitle"), Str("t")}), 1.0);
}

}  // namespace
