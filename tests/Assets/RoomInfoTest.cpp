// room_get_info: a room's definition as one struct of views, layers and
// stored instances.
#include "AssetFixture.h"
#include "Files/Instance/ZubObject.h"

namespace {

class RoomInfo : public AssetGame {
protected:
    void SetUp() override {
        AssetGame::SetUp();
        TearDown();
        FINALIZE_Code_Function();
        InitResourceFunctions();
        Load(R"({"objects": [{"name": "obj_a"}],
                 "rooms": [{"name": "rm_a", "width": 320, "height": 200,
                            "layers": [{"name": "Back", "depth": 100, "kind": "background", "colour": "#102030"},
                                       {"name": "Main", "depth": 0, "kind": "instances",
                                        "instances": [{"object": "obj_a", "x": 5, "y": 6}]}]}]})");
    }

    static const RValue* Member(const Outcome& out, const char* name) { return out.result.pObj->FindValue(name); }
};

TEST_F(RoomInfo, DescribesTheDefinition) {
    Args args;
    args.N(0);
    Outcome info;
    Call("room_get_info", args, info);
    ASSERT_EQ(info.error, "");
    ASSERT_EQ(info.result.Kind(), VALUE_OBJECT);
    EXPECT_EQ(Member(info, "width")->val, 320.0);
    EXPECT_EQ(Member(info, "persistent")->Kind(), VALUE_BOOL);
    EXPECT_EQ(Member(info, "creationCode")->val, -1.0);
    ASSERT_EQ(Member(info, "views")->pArray->length, 8);
    const RValue* layers = Member(info, "layers");
    ASSERT_EQ(layers->pArray->length, 2);
    const ZubObjectBase* back = layers->pArray->m_Array[1].pObj;  // layers run by ascending depth
    EXPECT_STREQ(back->FindValue("name")->pRefString->get(), "Back");
    EXPECT_EQ(back->FindValue("depth")->val, 100.0);
    const RValue* backElements = back->FindValue("elements");
    ASSERT_EQ(backElements->pArray->length, 1);
    EXPECT_EQ(backElements->pArray->m_Array[0].pObj->FindValue("type")->val, 1.0);
    EXPECT_EQ(backElements->pArray->m_Array[0].pObj->FindValue("blendColour")->val, 0x302010);
    const RValue* instances = Member(info, "instances");
    ASSERT_EQ(instances->pArray->length, 1);
    const ZubObjectBase* placed = instances->pArray->m_Array[0].pObj;
    EXPECT_STREQ(placed->FindValue("object_index")->pRefString->get(), "obj_a");
    EXPECT_EQ(placed->FindValue("x")->val, 5.0);
}

TEST_F(RoomInfo, OptionsLeaveOutTheirParts) {
    Args args;
    args.N(0).N(0).N(0).N(0).N(0).N(0).N(0);
    Outcome info;
    Call("room_get_info", args, info);
    ASSERT_EQ(info.result.Kind(), VALUE_OBJECT);
    EXPECT_EQ(Member(info, "views"), nullptr);
    EXPECT_EQ(Member(info, "layers"), nullptr);
    EXPECT_EQ(Member(info, "instances"), nullptr);
    EXPECT_NE(Member(info, "clearViewportBackground"), nullptr);
    Args noElements;
    noElements.N(0).U().U().N(1).N(0);
    Outcome layersOnly;
    Call("room_get_info", noElements, layersOnly);
    const RValue* layers = Member(layersOnly, "layers");
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->pArray->m_Array[0].pObj->FindValue("elements"), nullptr);
    EXPECT_NE(Member(layersOnly, "views"), nullptr);  // undefined takes the default
}

}  // namespace
