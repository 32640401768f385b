#include "cli/JsonText.h"

#include <charconv>
#include <cmath>

namespace dravik {

using Json = nlohmann::ordered_json;

std::string DumpedJson(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void AppendJsonString(std::string& out, std::string_view text) {
  // Printable ASCII but the quote and the backslash stands as it is; anything else is
  // left to the library, which escapes controls and replaces invalid UTF-8.
  for (const char c : text) {
    if (c < ' ' || c > '~' || c == '"' || c == '\\') {
      out += DumpedJson(Json(std::string(text)));
      return;
    }
  }
  out += '"';
  out += text;
  out += '"';
}

void JsonText::Separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!empty_.empty()) {
    if (!empty_.back()) {
      text_ += ',';
    }
    empty_.back() = false;
  }
}

JsonText& JsonText::Open(char bracket) {
  Separate();
  text_ += bracket;
  empty_.push_back(true);
  return *this;
}

JsonText& JsonText::Close(char bracket) {
  text_ += bracket;
  empty_.pop_back();
  return *this;
}

JsonText& JsonText::Key(std::string_view key) {
  Separate();
  AppendJsonString(text_, key);
  text_ += ':';
  afterKey_ = true;
  return *this;
}

JsonText& JsonText::String(std::string_view text) {
  Separate();
  AppendJsonString(text_, text);
  return *this;
}

JsonText& JsonText::Number(double value) {
  Separate();
  if (!std::isfinite(value)) {
    text_ += "null";
    return *this;
  }
  // The library's own number formatting, which its dump uses for every double.
  char buffer[64];
  char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
  text_.append(buffer, static_cast<std::size_t>(end - buffer));
  return *this;
}

JsonText& JsonText::Integer(long long value) {
  Separate();
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  text_.append(buffer, end);
  return *this;
}

JsonText& JsonText::Bool(bool value) {
  Separate();
  text_ += value ? "true" : "false";
  return *this;
}

JsonText& JsonText::Null() {
  Separate();
  text_ += "null";
  return *this;
}

}  // namespace dravik
