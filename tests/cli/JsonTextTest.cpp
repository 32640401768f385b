// The JSON written straight to text is the text the library writes for the same value.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/JsonText.h"

namespace dravik {
namespace {

using Json = nlohmann::ordered_json;

// The arguments ask for one line without indentation and for UTF-8 left unescaped. The replace
// handler puts U+FFFD in place of invalid bytes; the default handler would throw on inputs such as
// "Caf\xE9".
std::string Dumped(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The last string needs its length of 6 spelled out, because building it from a plain literal
// would stop at the zero byte after "nul".
TEST(JsonText, StringsAreQuotedAndEscapedAsTheLibraryDoes) {
  for (const std::string& text :
       {std::string(), std::string("Loco.eng"), std::string("say \"hi\""), std::string("C:\\x"),
        std::string("tab\there"), std::string("line\r\nbreak"), std::string("bell\x07"),
        std::string("del\x7F"), std::string("Caf\xC3\xA9"), std::string("Caf\xE9"),
        std::string("cut \xE2\x82"), std::string("\xF0\x9F\x9A\x82 train"),
        std::string("nul\0in", 6)}) {
    std::string out;
    AppendJsonString(out, text);
    EXPECT_EQ(out, Dumped(Json(text))) << text;
  }
}

TEST(JsonText, NumbersAreWrittenAsTheLibraryWritesThem) {
  // Whole doubles keep a fraction, so 3.0 is written as "3.0", and negative zero keeps its sign.
  for (const double v : {0.0, -0.0, 3.0, 19.200000762939453, 0.1, 1e-7, 1e21, -4.3,
                         std::numeric_limits<double>::min(), 123456789.125}) {
    EXPECT_EQ(JsonText().Number(v).Text(), Dumped(Json(v))) << v;
  }
  // The smallest value is written as a subtraction because 9223372036854775808 does not fit a long
  // long before the minus is applied.
  for (const long long v : {0LL, -1LL, 2147483647LL, -9223372036854775807LL - 1}) {
    EXPECT_EQ(JsonText().Integer(v).Text(), Dumped(Json(v))) << v;
  }
}

TEST(JsonText, NestedObjectsAndArraysMatchTheLibrarysDump) {
  JsonText text;
  text.BeginObject();
  text.Key("file").String("OpenRails/Loco.eng");
  text.Key("empty").BeginObject().EndObject();
  text.Key("none").BeginArray().EndArray();
  // Number(4) has to come out as 4.0 and Integer(2) as 2, which is why the expected array mixes
  // 4.0 and 2.
  text.Key("values").BeginArray().Number(3.1).Number(4).Integer(2).EndArray();
  text.Key("places").BeginArray();
  text.BeginObject().Key("line").Integer(4).Key("ok").Bool(true).EndObject();
  text.BeginObject().Key("line").Integer(5).Key("ok").Bool(false).Key("x").Null().EndObject();
  text.EndArray();
  text.Key("last").String("\xC3\xA9");
  text.EndObject();

  const Json expected = {
      {"file", "OpenRails/Loco.eng"},
      {"empty", Json::object()},
      {"none", Json::array()},
      {"values", {3.1, 4.0, 2}},
      {"places", {{{"line", 4}, {"ok", true}}, {{"line", 5}, {"ok", false}, {"x", nullptr}}}},
      {"last", "\xC3\xA9"}};
  // Comparing text works only because ordered_json keeps the keys in the order given; a plain json
  // object would sort them.
  EXPECT_EQ(text.Text(), Dumped(expected));
  EXPECT_EQ(Json::parse(text.Text()), expected);
}

}  // namespace
}  // namespace dravik
