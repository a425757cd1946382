// Path, timeline, object, room, script and font built-ins.
#include "AssetFixture.h"

namespace {

using ResourceBuiltins = AssetGame;

TEST_F(ResourceBuiltins, PathQueriesAndTheirFreeSlotAnswers) {
    Outcome added;
    Args none;
    Call("path_add", none, added);
    EXPECT_EQ(added.RefTag(), 0x1000004u);
    EXPECT_EQ(added.RefIndex(), 1);
    Args line;
    line.R(eAssetType_Path, 0);
    Outcome length, name;
    Call("path_get_length", line, length);
    EXPECT_EQ(length.Number(), 10.0);
    Call("path_get_name", line, name);
    EXPECT_EQ(name.Text(), "pth_line");
    Args del;
    del.N(1);
    Outcome deleted, again;
    Call("path_delete", del, deleted);
    EXPECT_EQ(deleted.Number(), 1.0);
    Call("path_delete", del, again);
    EXPECT_EQ(again.error, "Trying to delete non-existing path.");
    struct Case {
        const char* builtin;
        double answer;
    };
    for (const Case& c : {Case{"path_get_closed", 0}, Case{"path_get_length", -1}, Case{"path_get_kind", -1},
                          Case{"path_get_number", -1}, Case{"path_exists", 0}}) {
        Args freeSlot;
        freeSlot.N(1).N(0);
        Outcome out;
        Call(c.builtin, freeSlot, out);
        EXPECT_EQ(out.Number(), c.answer) << c.builtin;
    }
    Args outside;
    outside.N(-5);
    Outcome exists, invalid;
    Call("path_exists", outside, exists);
    EXPECT_EQ(exists.error, "");
    Call("path_get_length", outside, invalid);
    EXPECT_EQ(invalid.error, "path_get_length argument 1 invalid reference to (path) - requested -5 max is 2");
    Args undefinedPath;
    undefinedPath.U();
    Outcome undefinedExists;
    Call("path_exists", undefinedPath, undefinedExists);
    EXPECT_EQ(undefinedExists.Number(), 0.0);
}

TEST_F(ResourceBuiltins, PathEditsDuplicatesAndAppends) {
    Args point;
    point.N(0).N(99);
    Outcome speed;
    Call("path_get_point_speed", point, speed);
    EXPECT_EQ(speed.Number(), 1.0);
    Args precision;
    precision.N(0).N(9);
    Outcome ignored;
    Call("path_set_precision", precision, ignored);
    EXPECT_EQ(Path_Data(0)->GetPrecision(), 8);
    Args dup;
    dup.N(0);
    Outcome copy;
    Call("path_duplicate", dup, copy);
    EXPECT_EQ(copy.result.Kind(), VALUE_REAL);
    EXPECT_STREQ(Path_Name(1), "__newpath1");
    Path_Delete(1);
    Args append;
    append.N(0).N(1);
    Outcome appended;
    Call("path_append", append, appended);
    EXPECT_EQ(appended.error, "");
    EXPECT_EQ(Path_Data(0)->GetCount(), 2);
    Args self;
    self.N(0).N(0);
    Outcome assigned;
    Call("path_assign", self, assigned);
    EXPECT_EQ(assigned.error, "ERROR: Can not assign a path to itself!");
}

TEST_F(ResourceBuiltins, TimelineBuiltins) {
    Args none;
    Outcome made;
    Call("timeline_add", none, made);
    EXPECT_EQ(made.RefTag(), 0x1000007u);
    for (double step : {30.0, 10.0, 30.0}) {
        Args add;
        add.Push(made.result).N(step).N(100000 + step);
        Outcome out;
        Call("timeline_moment_add_script", add, out);
    }
    const CTimeLine* line = TimeLine_Data(made.RefIndex());
    ASSERT_EQ(line->GetCount(), 2);
    EXPECT_EQ(line->GetStep(0), 10);
    EXPECT_EQ(line->GetEvent(1), TimeLine_ScriptEntry(100030));
    Args one;
    one.Push(made.result);
    Outcome size, max;
    Call("timeline_size", one, size);
    EXPECT_EQ(size.Number(), 2.0);
    Call("timeline_max_moment", one, max);
    EXPECT_EQ(max.Number(), 30.0);
    Outcome deleted, again, gone;
    Call("timeline_delete", one, deleted);
    EXPECT_EQ(deleted.Number(), 1.0);
    Call("timeline_delete", one, again);
    EXPECT_EQ(again.error, "Trying to delete non-existing timeline.");
    Call("timeline_max_moment", one, gone);
    EXPECT_EQ(gone.Number(), -1.0);
}

TEST_F(ResourceBuiltins, ObjectQueriesAndSetters) {
    Args thing;
    thing.N(0);
    Outcome exists, sprite, parent, missing;
    Call("object_exists", thing, exists);
    EXPECT_EQ(exists.result.Kind(), VALUE_BOOL);
    Args roomArg;
    roomArg.N(0);
    Outcome roomExists;
    Call("room_exists", roomArg, roomExists);
    EXPECT_EQ(roomExists.result.Kind(), VALUE_REAL);
    Call("object_get_sprite", thing, sprite);
    EXPECT_EQ(sprite.RefTag(), 0x1000001u);
    EXPECT_EQ(sprite.RefIndex(), 1);
    Call("object_get_parent", thing, parent);
    EXPECT_EQ(parent.RefTag(), 0x1000000u);
    EXPECT_EQ(parent.RefIndex(), -1);
    Args child;
    child.N(2).N(1);
    Outcome ancestor, own, persistent, solid;
    Call("object_is_ancestor", child, ancestor);
    EXPECT_EQ(ancestor.Number(), 1.0);
    Args itself;
    itself.N(1).N(1);
    Call("object_is_ancestor", itself, own);
    EXPECT_EQ(own.Number(), 0.0);
    Args childOnly;
    childOnly.N(2);
    Call("object_get_persistent", childOnly, persistent);
    EXPECT_EQ(persistent.Number(), 1.0);
    Args setSolid;
    setSolid.N(1).N(0);
    Outcome ignored;
    Call("object_set_solid", setSolid, ignored);
    Args base;
    base.N(1);
    Call("object_get_solid", base, solid);
    EXPECT_EQ(solid.Number(), 0.0);
    Args nameOf;
    nameOf.N(50);
    Outcome undefinedName;
    Call("object_get_name", nameOf, undefinedName);
    EXPECT_EQ(undefinedName.Text(), "<undefined>");
}

TEST_F(ResourceBuiltins, RoomViewsInstancesAndCopies) {
    Args port;
    port.N(0).N(8);
    Outcome viewport, camera;
    Call("room_get_viewport", port, viewport);
    ASSERT_EQ(viewport.Length(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(viewport.At(i).val, 0.0);
    Call("room_get_camera", port, camera);
    EXPECT_EQ(camera.Number(), -1.0);
    Args set;
    set.N(0).N(1).N(1).N(10).N(20).N(300).N(200);
    Outcome ignored, read;
    Call("room_set_viewport", set, ignored);
    Args get;
    get.N(0).N(1);
    Call("room_get_viewport", get, read);
    ASSERT_EQ(read.Length(), 5);
    EXPECT_EQ(read.At(0).val, 1.0);
    EXPECT_EQ(read.At(3).val, 300.0);
    Args instance;
    instance.N(1).N(4).N(5).N(0);
    Outcome added;
    Call("room_instance_add", instance, added);
    EXPECT_EQ(added.RefTag(), 0x4000001u);
    EXPECT_GT(added.RefIndex(), 0);
    Outcome made;
    Args none;
    Call("room_add", none, made);
    EXPECT_EQ(made.RefTag(), 0x1000003u);
    EXPECT_STREQ(Room_Name(made.RefIndex()), ("__newroom" + std::to_string(made.RefIndex())).c_str());
    Args width;
    width.N(0).N(999);
    Call("room_set_width", width, ignored);
    EXPECT_EQ(Room_Data(0)->m_width, 999);
}

TEST_F(ResourceBuiltins, ScriptNamesAndExecuteExt) {
    Args unknown;
    unknown.N(-1);
    Outcome undefinedName, unknownName;
    Call("script_get_name", unknown, undefinedName);
    EXPECT_EQ(undefinedName.Text(), "<undefined>");
    Args past;
    past.N(the_numb);
    Call("script_get_name", past, unknownName);
    EXPECT_EQ(unknownName.Text(), "<unknown>");

    int getType = -1;
    ASSERT_TRUE(Code_Function_Find("asset_get_type", &getType));
    Args call;
    call.N(getType).A({"spr_a", "pth_line", "rm_a"}).N(1).N(5);
    Outcome type;
    Call("script_execute_ext", call, type);
    EXPECT_EQ(type.error, "");
    EXPECT_EQ(type.Number(), 4.0);  // the slice starts at "pth_line"
    Args offset;
    offset.N(getType).A({"a", "b", "c"}).N(4);
    Outcome outOfRange;
    Call("script_execute_ext", offset, outOfRange);
    EXPECT_EQ(outOfRange.error, "array base offset 4 is out of range 0..3");
    Args notArray;
    notArray.N(getType).N(7);
    Outcome noArray;
    Call("script_execute_ext", notArray, noArray);
    EXPECT_EQ(noArray.error, "script_execute_ext : argument 2 is not an array");
    Args missing;
    missing.N(CALLABLE_SCRIPT_BASE + 40).A({});
    Outcome noScript;
    Call("script_execute_ext", missing, noScript);
    EXPECT_EQ(noScript.error, "Trying to execute non-existing script.");
}

TEST_F(ResourceBuiltins, FontsAndCacheSizes) {
    Font_Init();
    Args fontArgs;
    fontArgs.S("no_such_font.ttf").N(12).N(0).N(0).N(-5).N(300);
    Outcome font;
    Call("font_add", fontArgs, font);
    EXPECT_EQ(font.RefTag(), 0x1000006u);
    EXPECT_EQ(font.RefIndex(), -1);
    Args exists;
    exists.S("a font");
    Outcome noFont;
    Call("font_exists", exists, noFont);
    EXPECT_EQ(noFont.error, "");
    EXPECT_EQ(noFont.Number(), 0.0);
    for (const char* builtin : {"sprite_set_cache_size", "sprite_set_cache_size_ext", "font_set_cache_size"}) {
        Args any;
        any.N(3).N(4).N(5);
        Outcome out;
        Call(builtin, any, out);
        EXPECT_EQ(out.result.Kind(), VALUE_REAL) << builtin;
        EXPECT_EQ(out.Number(), 0.0) << builtin;
    }
    Font_Init();
}

}  // namespace
