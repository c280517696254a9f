/*
 * Exercises two ways of reaching things by key: DynamicObject, which looks up stored pairs and
 * handlers, and the reflection helpers, which call a component's method by name. Page publishes
 * its methods in a call table, and the helpers find a method there, check the arguments against it
 * and only then run it. Counter and Page both count their calls, so the tests can tell a call that
 * ran from one that was refused. doReflection answers with success or failure and can fill an
 * error text, while ExecuteMethod also hands back the method's result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/utils/DynamicObject.h"
#include "core/utils/FrameworkFlags.h"
#include "core/utils/ReflectionHolder.h"
#include "engine/base/CallTable.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

using namespace Corvane::Core::Utils;
using engine::Value;

namespace {

// Hit adds 1 and Other adds 100, so the total shows which handler ran: 101 means one of each.
struct Counter : engine::Object {
    int hits = 0;
    void Hit() { ++hits; }
    void Other() { hits += 100; }
};

// ValueKey is a flat list of key, value, key, value, so keys sit at the even indexes. For b, 2, a,
// 3 the result is "ba".
std::string keys(const DynamicObject& d) {
    std::string out;
    for (size_t i = 0; i < d.ValueKey.size(); i += 2) out += d.ValueKey[i].text("?");
    return out;
}

TEST(DynamicObjectTest, ReplacingAKeyMovesItsPairToTheEnd) {
    DynamicObject d;
    d.set("a", 1);
    d.set("b", 2);
    // The old pair is removed and the new one appended, so a, b becomes b, a and position 0 now
    // holds b's value. Code that keeps a position across a set may read another pair.
    d.set("a", 3);
    EXPECT_EQ(keys(d), "ba");
    EXPECT_EQ(d.Count(), 2);
    EXPECT_EQ(d.get("a").number(), 3);
    EXPECT_EQ(d.getAt(0).number(), 2);
    EXPECT_TRUE(d.getAt(2).isNone());
    EXPECT_TRUE(d.get("missing").isNone());
    // Removing a key that is not there changes nothing.
    d.RemoveByKey("missing");
    d.RemoveByKey("b");
    EXPECT_EQ(keys(d), "a");
    d.RemoveAt(0);
    EXPECT_EQ(d.Count(), 0);
}

TEST(DynamicObjectTest, KeysMatchByIdentityOrTypedValue) {
    engine::Object o1, o2;
    auto table = std::make_shared<engine::Table>();
    DynamicObject d;
    d.Add("3", "text three");
    d.Add(3, "int three");
    d.Add(&o1, "object one");
    d.Add(Value(table), "table");
    struct Case {
        Value key;
        int index;
    };
    // The text "3" and the number 3 are separate keys. Objects and tables match by identity, so a
    // second empty table is not found although its content is the same. The index counts pairs,
    // not slots in the flat list.
    const Case cases[] = {
        {"3", 0},          {3, 1},
        {&o1, 2},          {&o2, -1},
        {Value(table), 3}, {Value(std::make_shared<engine::Table>()), -1},
        {4, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(d.ContainsKey(c.key), c.index);
    EXPECT_EQ(d.get(3).text(), "int three");
    d.clearKeyValue();
    EXPECT_EQ(d.Count(), 0);
}

TEST(DynamicObjectTest, SecondAddOnAnIdRemovesTheHandler) {
    Counter c;
    DynamicObject d;
    d.addDynamicHandle(5, {&c, &Counter::Hit});
    d.doDynamicHandle(5);
    EXPECT_EQ(c.hits, 1);
    // Adding to a taken id frees it and does not install the new handler, so hits stays at 1
    // below. The third add finds the id free and does register Other.
    d.addDynamicHandle(5, {&c, &Counter::Other});
    EXPECT_FALSE(d.hadDynamicHandle(5));
    d.doDynamicHandle(5);
    EXPECT_EQ(c.hits, 1);
    d.addDynamicHandle(5, {&c, &Counter::Other});
    d.doDynamicHandle(5);
    EXPECT_EQ(c.hits, 101);
    d.doDynamicHandle(6);  // nothing registered
    d.set("k", 1);
    // Clear drops the handlers as well as the pairs.
    d.Clear();
    EXPECT_FALSE(d.hadDynamicHandle(5));
    EXPECT_EQ(d.Count(), 0);
}

class Page : public engine::Component {
public:
    static const engine::CallTable& calls() {
        // Callers use the names in this table, not the C++ ones: "Dispose" runs Close.
        static const engine::CallTable t{&engine::Component::calls(),
                                         {{"OnInit", engine::CallTable::method(&Page::OnInit)},
                                          {"OnShow", engine::CallTable::method(&Page::OnShow)},
                                          {"Level", engine::CallTable::method(&Page::Level)},
                                          {"Dispose", engine::CallTable::method(&Page::Close)}}};
        return t;
    }
    const engine::CallTable& callTable() const override { return calls(); }
    void OnInit(int id) {
        pageId = id;
        ++calls_;
    }
    void OnShow(const engine::Table& t) {
        level = static_cast<int>(t.get("LevelNum").number());
        ++calls_;
    }
    int Level() const { return level; }
    void Close() { ++calls_; }
    int pageId = 0;
    int level = 0;
    int calls_ = 0;
};

TEST(ReflectionTest, CallsByNameAndFailsVisiblyOnMissingMethod) {
    engine::Scene scene;
    auto* page = engine::Node::create("p")->addComponent<Page>();
    // The class name may be given or left empty; both calls here find the method through the page
    // itself.
    EXPECT_TRUE(ReflectionHolder::doReflection("", page, "Page", "OnInit", {3}));
    EXPECT_EQ(page->pageId, 3);
    auto params = std::make_shared<engine::Table>(engine::Table{{"LevelNum", 12}});
    EXPECT_TRUE(ReflectionHolder::doReflection("", page, "", "OnShow", {Value(params)}));
    EXPECT_EQ(page->level, 12);

    std::vector<std::string> lines;
    engine::Log::setSink([&](engine::LogLevel, std::string_view t) { lines.emplace_back(t); });
    FrameworkFlags::IsDebug = true;
    std::string error;
    // Names must match in full: the table has "OnInit" but no "Init". With IsDebug on, the failure
    // also writes one log line.
    EXPECT_FALSE(ReflectionHolder::doReflection("", page, "Page", "Init", {}, &error));
    EXPECT_NE(error.find("Init"), std::string::npos);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Init"), std::string::npos);
    // A null target is reported as a failure and leaves its reason in lastError.
    EXPECT_FALSE(ReflectionHolder::doReflection("", nullptr, "", "OnInit", {1}));
    EXPECT_FALSE(ReflectionHolder::control.lastError.empty());
    FrameworkFlags::reset();
    // The sink holds a reference to lines, so it has to be removed before lines goes out of scope.
    engine::Log::setSink({});
}

TEST(ReflectionTest, ArgumentsMustSuitTheMethodAndItsResultComesBack) {
    engine::Scene scene;
    auto* page = engine::Node::create("p")->addComponent<Page>();
    auto params = std::make_shared<engine::Table>(engine::Table{{"LevelNum", 4}});
    struct Case {
        const char* method;
        std::vector<Value> args;
        bool matches;
    };
    // The argument count must be exact and values are not converted: the text "3" is no int, 2.5
    // is not cut to 2, and 7 is no table.
    const Case cases[] = {
        {"OnInit", {3}, true},
        {"OnInit", {Value("3")}, false},
        {"OnInit", {2.5}, false},
        {"OnInit", {1, 2}, false},
        {"OnInit", {}, false},
        {"OnShow", {Value(params)}, true},
        {"OnShow", {7}, false},
        {"OnShow", {}, false},
        {"Dispose", {}, true},
        {"Dispose", {1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.method << " with " << c.args.size() << " arguments");
        const int before = page->calls_;
        std::string error;
        EXPECT_EQ(ReflectionHolder::doReflection("", page, "", c.method, c.args, &error), c.matches);
        EXPECT_EQ(page->calls_, before + (c.matches ? 1 : 0)) << "an unmatched call does not run";
        if (!c.matches) {
            EXPECT_NE(error.find(c.method), std::string::npos) << error;
        }
    }
    // Only the one matching OnInit call wrote pageId; the refused ones left it alone.
    EXPECT_EQ(page->pageId, 3);

    // The called method's result, none for one without.
    auto result = ReflectionController::ExecuteMethod("", page, "", "Level", {});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->number(-1), 4);
    result = ReflectionController::ExecuteMethod("", page, "", "Dispose", {});
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isNone());
    EXPECT_FALSE(ReflectionController::ExecuteMethod("", page, "", "OnInit", {Value("x")}));
}

}  // namespace
