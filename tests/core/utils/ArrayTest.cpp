/*
 * Pins down how Array splices, grows, reads as a grid, sorts, copies, compares and shuffles. Small
 * helpers build arrays from literals, and results are largely compared through ToString, so one
 * string checks both content and order. Array keeps settings of its own, such as the growth switch
 * check and the default value, and several tests change these before reading or writing. The
 * fixture silences the log for the length of each test.
 */
#include <gtest/gtest.h>

#include "core/utils/Array.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

using Corvane::Core::Utils::Array;
using engine::Value;
using List = Array::List;

namespace {

// GCC 12 at -O2 and above reports the string alternative of the pushed
// number's variant as maybe-uninitialized once push and the vector growth
// are inlined: a false positive of its flow analysis through std::variant.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
Array ints(std::initializer_list<int> xs) {
    Array a;
    for (int x : xs) a.push(x);
    return a;
}
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic pop
#endif

Array texts(std::initializer_list<const char*> xs) {
    Array a;
    for (auto x : xs) a.push(x);
    return a;
}

// splice and slice hand back a plain List, which is wrapped in an Array to get the same text
// format.
std::string str(const List& l) { return Array(l).ToString(); }

class ArrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setSink([](engine::LogLevel, std::string_view) {});
    }
    void TearDown() override { engine::Log::setSink({}); }
};

TEST_F(ArrayTest, SpliceCases) {
    struct Case {
        const char* what;
        Array in;
        int start, count;
        Value value;
        const char* removed;
        const char* left;
    };
    // A negative start counts back from the end: -1 in [a,b] is index 1, so x lands between the
    // two. A start of -9 becomes 0, one past the end becomes an append, and a count that is too
    // large stops at the last element. A none value inserts nothing, while a list value is
    // inserted element by element.
    const Case cases[] = {
        {"delete one", texts({"a", "b", "c", "d"}), 2, 1, {}, "[c]", "[a,b,d]"},
        {"delete to end", texts({"a", "b", "c", "d"}), 1, Array::DELETE_END, {}, "[b,c,d]", "[a]"},
        {"insert from end", texts({"a", "b"}), -1, 0, "x", "[]", "[a,x,b]"},
        {"delete more than there is", texts({"a", "b", "c"}), 1, 5, {}, "[b,c]", "[a]"},
        {"start past end appends", texts({"a"}), 4, 1, "x", "[]", "[a,x]"},
        {"list value inserted in order", texts({"a", "d"}), 1, 0, Value(List{"b", "c"}), "[]", "[a,b,c,d]"},
        {"replace", texts({"a", "b", "c"}), 1, 1, "x", "[b]", "[a,x,c]"},
        {"negative beyond start clamps to 0", texts({"a", "b"}), -9, 1, {}, "[a]", "[b]"},
    };
    // Taken by value because splice changes the array and the cases are const.
    for (auto cs : cases) {
        SCOPED_TRACE(cs.what);
        List removed = cs.in.splice(cs.start, cs.count, cs.value);
        EXPECT_EQ(str(removed), cs.removed);
        EXPECT_EQ(cs.in.ToString(), cs.left);
    }
}

TEST_F(ArrayTest, OneStepGrowthFillsRowByRow) {
    Array grid;
    // Index 0 equals the current count, so this access adds one element and the assignment fills
    // it.
    grid[0] = Value(List{Value(1), Value(2)});
    grid[1] = Value(List{});
    EXPECT_EQ(grid.Count(), 2);
    // Row 1 starts empty, so column 0 is its next free place, and after that column 1 is. Filling
    // from left to right keeps each write within the one step of growth.
    grid.set(1, 0, "x");
    grid.set(1, 1, "y");
    EXPECT_EQ(grid.ToString(), "[[1,2],[x,y]]");
    // Reading just past the end grows too, with the default.
    Array a(Array::ValueType::Int_Zero, {});
    EXPECT_EQ(a[0].number(), 0);
    EXPECT_EQ(a.Count(), 1);

    // Growth off: nothing is added; out-of-contract access does not crash.
    Array fixed;
    fixed.check = false;
    fixed[0] = 5;
    EXPECT_EQ(fixed.Count(), 0);
    Array b = ints({1});
    // Growth is on here, but index 5 is beyond the next free index, 1, so the write is dropped and
    // no gap is filled.
    b[5] = 9;
    EXPECT_EQ(b.ToString(), "[1]");
    b.set(3, 0, 1);  // no such row
    EXPECT_EQ(b.ToString(), "[1]");
}

TEST_F(ArrayTest, GridReadsGiveDefaults) {
    Array grid(2, 2, Array::ValueType::Int_Zero);
    EXPECT_EQ(grid.ToString(), "[[0,0],[0,0]]");
    grid.set(0, 1, "text");
    grid.set(1, 1, 7);
    grid.set(1, 0, Value());
    struct Case {
        int row, col;
        Array::CellType type;
        Value want;
    };
    // Positions outside the grid read as the default 0, negative ones included. A cell of the
    // wrong type also gives the default, as when "text" is read as a Number, but a cell that holds
    // none comes back as none and not as 0.
    const Case cases[] = {
        {5, 5, Array::CellType::Number, 0},    {-1, 0, Array::CellType::Any, 0},
        {0, 2, Array::CellType::Any, 0},       {0, 1, Array::CellType::Number, 0},
        {0, 1, Array::CellType::Text, "text"}, {0, 1, Array::CellType::Any, "text"},
        {1, 1, Array::CellType::Number, 7},    {1, 0, Array::CellType::Number, Value()},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Array::sameValue(grid.get(c.row, c.col, c.type), c.want)) << c.row << "," << c.col;
    EXPECT_EQ(grid.Count(), 2);  // reads never grow

    // A non-list element reads as the default.
    Array mixed = ints({1});
    mixed.SetDefaultsValue(Array::ValueType::String_Empty);
    EXPECT_EQ(mixed.get(0, 0).text("none"), "");

    // matrix(3) keeps the two rows, makes them three wide and resets every cell to the default, so
    // the earlier "text" and 7 are gone.
    grid.matrix(3);
    EXPECT_EQ(grid.ToString(), "[[0,0,0],[0,0,0]]");
    // Zero columns gives a flat list of three defaults, not three empty rows.
    EXPECT_EQ(Array(3, 0, Array::ValueType::String_Empty).ToString(), "[,,]");
    EXPECT_EQ(Array(2, Array::ValueType::Int_Zero).ToString(), "[0,0]");
}

TEST_F(ArrayTest, ListOperations) {
    Array a = ints({1, 2, 3});
    EXPECT_EQ(a.pop().number(), 3);
    EXPECT_EQ(a.shift().number(), 1);
    // The list is spread out in front in its own order, and the new count is returned: two added
    // to the one left is 3.
    EXPECT_EQ(a.unshift(Value(List{7, 8})), 3);
    EXPECT_EQ(a.ToString(), "[7,8,2]");
    a.reverse();
    EXPECT_EQ(a.ToString(), "[2,8,7]");
    EXPECT_EQ(a.IndexOf(8), 1);
    EXPECT_EQ(a.IndexOf(9), -1);
    EXPECT_TRUE(Array().pop().isNone());
    EXPECT_TRUE(Array().shift().isNone());
    // The end index is exclusive, so this takes indexes 1 and 2.
    EXPECT_EQ(str(ints({1, 2, 3, 4}).slice(1, 3)), "[2,3]");

    Array x = ints({1}), y = ints({2, 3});
    Array z = x.concat(y);
    EXPECT_EQ(z.ToString(), "[1,2,3]");
    EXPECT_EQ(x.ToString(), "[1]");
    EXPECT_EQ(y.ToString(), "[2,3]");

    Array sorted = ints({3, 1, 2});
    sorted.SortInteger(Array::DESC);
    EXPECT_EQ(sorted.ToString(), "[3,2,1]");
    sorted.SortInteger(Array::ASC);
    EXPECT_EQ(sorted.ToString(), "[1,2,3]");
    // A positive result puts r first: for l = 1 and r = 3 it is 2, so 3 comes before 1 and the
    // order is descending.
    sorted.sortOn([](const Value& l, const Value& r) { return static_cast<int>(r.number() - l.number()); });
    EXPECT_EQ(sorted.ToString(), "[3,2,1]");

    Array nested;
    nested.push(1);
    // push stores a list as a single element, unlike unshift and splice, which spread it.
    nested.push(Value(List{2, 3}));
    EXPECT_EQ(nested.ToString(), "[1,[2,3]]");
    Array copy = nested.Clone();
    copy.set(1, 0, 9);
    EXPECT_EQ(nested.ToString(), "[1,[2,3]]");  // rows are copied
    nested.Dispose();
    EXPECT_EQ(nested.Count(), 0);
}

// Objects match only as the same instance, and plain values must agree in type too, so the number
// 5 is not the text "5".
TEST_F(ArrayTest, ContainsComparesObjectsByIdentity) {
    engine::Object o1, o2;
    Array a;
    a.push(&o1);
    a.push(5);
    EXPECT_TRUE(a.Contains(&o1));
    EXPECT_FALSE(a.Contains(&o2));
    EXPECT_TRUE(a.Contains(5));
    EXPECT_FALSE(a.Contains("5"));
}

TEST_F(ArrayTest, RandomOrderIsAPermutationReproducibleWithASeed) {
    auto shuffled = [](std::uint64_t seed) {
        // Seeding directly before the shuffle makes the result depend on the seed alone.
        engine::Random::seed(seed);
        Array a = ints({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        a.RandomOrder();
        return a;
    };
    Array first = shuffled(42), again = shuffled(42), other = shuffled(43);
    EXPECT_EQ(first.ToString(), again.ToString());
    EXPECT_NE(first.ToString(), other.ToString());
    EXPECT_NE(first.ToString(), "[1,2,3,4,5,6,7,8,9,10]");
    // Sorting brings back 1 to 10, which proves that the shuffle neither lost nor doubled an
    // element.
    first.SortInteger(Array::ASC);
    EXPECT_EQ(first.ToString(), "[1,2,3,4,5,6,7,8,9,10]");
    Array empty;
    empty.RandomOrder();
    EXPECT_EQ(empty.Count(), 0);
}

}  // namespace
