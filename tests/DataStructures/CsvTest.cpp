#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Files/Support/DS_Grid.h"
#include "Files/Support/Support_CSV.h"
#include "ListStackFixture.h"
#include "SaveArea.h"

using namespace dstest;
using namespace valuetest;
using Function_Data_Structures::thegrids;

namespace {

// The parsed lines as "field|field/field|field".
std::string Parsed(const std::string& text) {
    std::string out;
    for (const std::vector<std::string>& line : CSV_Parse(text.data(), text.size())) {
        if (!out.empty()) out += "/";
        for (size_t i = 0; i < line.size(); ++i) out += (i > 0 ? "|" : "") + line[i];
    }
    return out;
}

TEST(CsvScanner, LinesFieldsAndQuotes) {
    struct Case {
        std::string text;
        const char* lines;
    };
    const std::vector<Case> cases = {
        {"a,b,c\r\n1,2\r\n\r\n3,4,5,6\n", "a|b|c/1|2/3|4|5|6"},
        {"\n\r\na\n\rb\r", "a/b"},
        {"a,b\n\"x\"\nc,d", "a|b/x/c|d"},
        {"\"a,b\"\n\"say \"\"hi\"\"\"", "a,b/say \"hi\""},
        {"a\"b,c\"d,e", "ab,cd|e"},
        {"\"two\nlines\",x\nnext", "two\nlines|x/next"},
        {"12,,", "12||"},
        {std::string("a,b\nc\0d,e\n", 10), "a|b/c"},
        {"\"open to the end,\n", "open to the end,\n"},
        {"", ""},
        {"\r\n\n", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Parsed(c.text), c.lines) << c.text;
}

class CsvBuiltin : public BuiltinFixture {
protected:
    SaveArea area;

    ZubRValue Load(const char* name) { return Call(F_LoadCSV, {Str(name)}, "load_csv"); }
    std::string Cells(const ZubRValue& handle) {
        const CDS_Grid* grid = thegrids.GetAs<CDS_Grid>(handle.v32);
        if (grid == nullptr) return "<none>";
        std::string out;
        for (int y = 0; y < grid->Height(); ++y) {
            out += y > 0 ? "/" : "";
            for (int x = 0; x < grid->Width(); ++x) {
                const RValue* cell = grid->Cell(x, y);
                out += x > 0 ? "|" : "";
                out += cell->kind == VALUE_STRING ? cell->pRefString->get() : "#" + std::to_string(cell->val);
            }
        }
        return out;
    }
};

TEST_F(CsvBuiltin, GridTakesTheFirstLinesWidthAndFillsWithZero) {
    area.Write("table.csv", "a,b,c\r\n1,2\r\n\r\n3,4,5,6\n");
    const ZubRValue grid = Load("table.csv");
    EXPECT_EQ(grid.kind, VALUE_REF);
    EXPECT_EQ(static_cast<uint32_t>(static_cast<uint64_t>(grid.v64) >> 32), REF_DS_GRID);
    EXPECT_EQ(Cells(grid), "a|b|c/1|2|#0.000000/3|4|5");
}

TEST_F(CsvBuiltin, ByteOrderMarkIsSkippedAndTheSaveAreaComesFirst) {
    area.Write("bom.csv", "\xEF\xBB\xBFx,y\n", true);
    EXPECT_EQ(Cells(Load("bom.csv")), "x|y");
    area.Write("bom.csv", "saved\n");
    EXPECT_EQ(Cells(Load("bom.csv")), "saved");
}

TEST_F(CsvBuiltin, FailuresGiveIndexMinusOne) {
    area.Write("blank.csv", "\r\n\r\n");
    for (const char* name : {"missing.csv", "blank.csv", "../outside.csv"}) {
        const ZubRValue grid = Load(name);
        EXPECT_EQ(grid.v32, -1) << name;
    }
    EXPECT_EQ(ErrorOf([&] { Call(F_LoadCSV, {5}, "load_csv"); }), "load_csv - parameter should be a filename");
}

}  // namespace
