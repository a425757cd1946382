#include <gtest/gtest.h>

#include <string>

#include "Files/Function/Function_Data_Structures_Map.h"
#include "Files/Function/Function_Data_Structures_MapSecure.h"
#include "ListStackFixture.h"
#include "SaveArea.h"

using namespace dstest;
using namespace valuetest;

namespace {

class SecureMaps : public BuiltinFixture {
protected:
    SaveArea area;

    ZubRValue Sample() {
        const ZubRValue map = Call(F_DsMapCreate, {});
        Call(F_DsMapAdd, {map, Str("gold"), 120});
        Call(F_DsMapAdd, {map, Str("hero"), Str("Iris")});
        return map;
    }
    ZubRValue Load(const char* name) { return Call(F_DsMapSecureLoad, {Str(name)}, "ds_map_secure_load"); }
};

TEST_F(SecureMaps, SaveThenLoadRoundTrips) {
    const ZubRValue saved = Call(F_DsMapSecureSave, {Sample(), Str("save.dat")}, "ds_map_secure_save");
    EXPECT_EQ(saved.kind, VALUE_REAL);
    EXPECT_EQ(saved.val, 0.0);
    const ZubRValue map = Load("save.dat");
    ASSERT_GE(map.v32, 0);
    EXPECT_EQ(Call(F_DsMapFindValue, {map, Str("gold")}).val, 120.0);
    EXPECT_EQ(Text(Call(F_DsMapFindValue, {map, Str("hero")})), "Iris");
    EXPECT_EQ(Call(F_DsMapSize, {map}).val, 2.0);
}

TEST_F(SecureMaps, DamagedOrMissingFilesAreRefused) {
    Call(F_DsMapSecureSave, {Sample(), Str("save.dat")}, "ds_map_secure_save");
    const std::string good = area.Read("save.dat");
    ASSERT_GT(good.size(), 80u);
    for (size_t at : {size_t{0}, size_t{40}, size_t{79}, size_t{80}, good.size() - 2}) {
        std::string bad = good;
        bad[at] = bad[at] == 'A' ? 'B' : 'A';
        area.Write("bad.dat", bad);
        EXPECT_EQ(Load("bad.dat").v32, -1) << "changed byte " << at;
    }
    area.Write("short.dat", good.substr(0, 50));
    EXPECT_EQ(Load("short.dat").v32, -1);
    EXPECT_EQ(Load("absent.dat").v32, -1);
    EXPECT_EQ(Load("../escape.dat").v32, -1);
}

TEST_F(SecureMaps, NoMapWritesAnEmptyOneAndNoBufferLoadsNothing) {
    const std::string content = SecureMap_Encode(-1);
    const int index = SecureMap_Decode(content.data(), content.size());
    ASSERT_GE(index, 0);
    EXPECT_EQ(Call(F_DsMapSize, {Ref(REF_DS_MAP, index)}).val, 0.0);
    EXPECT_EQ(Call(F_DsMapSecureLoadBuffer, {Ref(0x8000001, 3)}, "ds_map_secure_load_buffer").v32, -1);
}

TEST_F(SecureMaps, ZeroTailOfABufferEndsTheText) {
    std::string content = SecureMap_Encode(Sample().v32);
    content.append(16, '\0');
    EXPECT_GE(SecureMap_Decode(content.data(), content.size()), 0);
}

}  // namespace
