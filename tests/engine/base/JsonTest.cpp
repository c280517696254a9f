/*
 * Checks the engine's JSON value, which never needs a guard around a lookup: a bad parse, a
 * missing key or a wrong kind yields an invalid value that can be indexed further and read with a
 * fallback. Reading comes in two forms. The as... calls convert loosely and fall back, while the
 * try... calls accept only the right type and report whether they did.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Json.h"

using engine::Json;

namespace {

TEST(JsonTest, ParseErrorsGiveInvalidValueWithReason) {
    const char* bad[] = {"", "{", "{\"a\":", "[1,2", "{\"a\":1,}", "nul", "{\"a\" 1}", "\"open", "[1] 2"};
    for (const char* text : bad) {
        Json j = Json::parse(text);
        EXPECT_FALSE(j.ok()) << text;
        EXPECT_FALSE(j.error().empty()) << text;
        EXPECT_EQ(j.kind(), Json::Kind::Invalid) << text;
        // Indexing an invalid value gives another invalid one, so the chain ends in the fallback
        // 7.
        EXPECT_EQ(j["a"][0].asInt(7), 7) << text;
        EXPECT_EQ(j.count(), 0u) << text;
    }
    Json good = Json::parse(" {\"a\": 1} ");
    EXPECT_TRUE(good.ok());
    EXPECT_TRUE(good.error().empty());
}

TEST(JsonTest, DeepNestingIsRefusedNotCrashed) {
    std::string deep(100000, '[');
    // The brackets are balanced, so only the depth of 100000 can be the reason for the refusal.
    Json j = Json::parse(deep + std::string(100000, ']'));
    EXPECT_FALSE(j.ok());
    EXPECT_FALSE(j.error().empty());

    // Brackets inside strings do not count as nesting.
    Json s = Json::parse("{\"a\":\"" + deep + "\"}");
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(s["a"].asText().size(), deep.size());
}

TEST(JsonTest, KindsAndContainers) {
    Json j = Json::parse(R"({"o":{"x":1,"y":2},"a":[10,"t",true,null,2.5],"s":"hi","n":null})");
    ASSERT_TRUE(j.ok()) << j.error();
    EXPECT_TRUE(j.isObject());
    EXPECT_TRUE(j["o"].isObject());
    EXPECT_TRUE(j["a"].isArray());
    EXPECT_TRUE(j["s"].isText());
    EXPECT_TRUE(j["n"].isNull());
    // A null that is present is a proper value; a missing key is neither ok nor null.
    EXPECT_TRUE(j["n"].ok());
    EXPECT_FALSE(j["missing"].ok());
    EXPECT_FALSE(j["missing"].isNull());

    EXPECT_EQ(j.count(), 4u);
    EXPECT_EQ(j["o"].count(), 2u);
    EXPECT_EQ(j["a"].count(), 5u);
    // Only containers have a count, so a text gives 0 whatever its length.
    EXPECT_EQ(j["s"].count(), 0u);
    // Keys come back sorted, not in the order of the text, which was o, a, s, n.
    EXPECT_EQ(j.keys(), (std::vector<std::string>{"a", "n", "o", "s"}));
    EXPECT_TRUE(j["a"].keys().empty());
    EXPECT_TRUE(j.has("n"));
    EXPECT_FALSE(j.has("x"));
    EXPECT_FALSE(j["a"].has("0"));

    EXPECT_EQ(j["a"][0].asInt(), 10);
    EXPECT_EQ(j["a"][1].asText(), "t");
    EXPECT_TRUE(j["a"][2].isBool());
    EXPECT_TRUE(j["a"][3].isNull());
    EXPECT_FALSE(j["a"][5].ok());
    // A negative position is missing, not counted from the end.
    EXPECT_FALSE(j["a"][-1].ok());

    // Position into an object and key into an array are both missing.
    EXPECT_FALSE(j[0].ok());
    EXPECT_FALSE(j["a"]["0"].ok());
}

TEST(JsonTest, IndexChainsThroughMissingAndWrongKinds) {
    Json j = Json::parse(R"({"a":{"b":[{"c":5}]},"s":"text","n":3})");
    ASSERT_TRUE(j.ok());
    EXPECT_EQ(j["a"]["b"][0]["c"].asInt(), 5);
    EXPECT_EQ(j["a"]["b"][1]["c"].asInt(-1), -1);
    // The chain breaks at "x", and the three lookups after it pass the missing value along.
    EXPECT_EQ(j["a"]["x"]["y"][3]["z"].asText("none"), "none");
    EXPECT_EQ(j["s"]["b"].asInt(-2), -2);
    EXPECT_EQ(j["n"][0].asInt(-3), -3);
    Json copy = j["a"]["b"];
    j = Json();
    EXPECT_EQ(copy[0]["c"].asInt(), 5);  // a sub-value keeps its document alive
}

TEST(JsonTest, LooseReads) {
    Json j = Json::parse(R"({"i":12,"neg":-4,"f":3.9,"nf":-3.9,"t":"12","tw":" -3 ","tx":"12abc","e":"",
        "b":true,"big":1e12,"u":18446744073709551615,"o":{},"ft":"2.5"})");
    ASSERT_TRUE(j.ok()) << j.error();
    // asInt cuts fractions towards zero (3.9 gives 3, -3.9 gives -3) and holds numbers too large
    // at 2147483647. Text counts only if all of it is a whole number, with blanks around it
    // allowed, so "12abc", "2.5" and the empty text give the fallback 99, as do booleans and
    // objects.
    struct Case {
        const char* key;
        int asInt;
    } cases[] = {{"i", 12},         {"neg", -4}, {"f", 3},   {"nf", -3},  {"t", 12},
                 {"tw", -3},        {"tx", 99},  {"e", 99},  {"b", 99},   {"big", 2147483647},
                 {"u", 2147483647}, {"o", 99},   {"ft", 99}, {"none", 99}};
    for (const auto& c : cases) EXPECT_EQ(j[c.key].asInt(99), c.asInt) << c.key;

    EXPECT_DOUBLE_EQ(j["f"].asDouble(), 3.9);
    // The same text that asInt refuses is a valid number here.
    EXPECT_DOUBLE_EQ(j["ft"].asDouble(), 2.5);
    EXPECT_DOUBLE_EQ(j["tx"].asDouble(-1), -1);
    EXPECT_EQ(j["i"].asText(), "12");
    EXPECT_EQ(j["b"].asText(), "true");
    EXPECT_EQ(j["o"].asText("fb"), "fb");
    EXPECT_TRUE(j["b"].asBool());
    // A number other than zero reads as true, but the text "12" gives the fallback.
    EXPECT_TRUE(j["i"].asBool());
    EXPECT_FALSE(j["t"].asBool(false));
}

TEST(JsonTest, StrictReadsReportWrongType) {
    Json j = Json::parse(R"({"i":12,"w":3.0,"f":3.5,"t":"12","b":false,"n":null,"big":4294967296,"s":"x"})");
    ASSERT_TRUE(j.ok());
    // 3.0 passes because its value is whole. 4294967296 is 2^32 and does not fit an int, so it is
    // refused here where asInt would limit it.
    struct Case {
        const char* key;
        bool isInt;
        int value;
    } cases[] = {{"i", true, 12}, {"w", true, 3},    {"f", false, 0}, {"t", false, 0},   {"b", false, 0},
                 {"n", false, 0}, {"big", false, 0}, {"s", false, 0}, {"none", false, 0}};
    for (const auto& c : cases) {
        // An unlikely start value shows whether a refused read wrote to the variable.
        int v = -77;
        EXPECT_EQ(j[c.key].tryInt(v), c.isInt) << c.key;
        EXPECT_EQ(j[c.key].isInteger(), c.isInt) << c.key;
        EXPECT_EQ(v, c.isInt ? c.value : -77) << c.key;  // untouched on refusal
    }

    std::string s = "keep";
    EXPECT_FALSE(j["i"].tryText(s));
    EXPECT_EQ(s, "keep");
    EXPECT_TRUE(j["t"].tryText(s));
    EXPECT_EQ(s, "12");
    double d = 0;
    EXPECT_FALSE(j["t"].tryDouble(d));
    EXPECT_TRUE(j["f"].tryDouble(d));
    EXPECT_DOUBLE_EQ(d, 3.5);
    bool b = true;
    // asBool would take this 12 as true; the strict read does not.
    EXPECT_FALSE(j["i"].tryBool(b));
    EXPECT_TRUE(j["b"].tryBool(b));
    EXPECT_FALSE(b);
}

TEST(JsonTest, DumpIsCompactAndRoundTrips) {
    Json j = Json::parse(R"( { "a" : [ 1 , "x\"y" ] , "b" : {} } )");
    ASSERT_TRUE(j.ok());
    EXPECT_EQ(j.dump(), R"({"a":[1,"x\"y"],"b":{}})");
    EXPECT_EQ(j["a"].dump(), R"([1,"x\"y"])");
    EXPECT_EQ(Json::parse(j.dump()).dump(), j.dump());
    // A missing value dumps as empty text, not as null.
    EXPECT_EQ(j["zz"].dump(), "");
}

}  // namespace
