#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace dravik {

// A value as the command line writes its JSON: compact, and with bytes that are not
// UTF-8 (paths need not be) shown replaced rather than failing.
std::string DumpedJson(const nlohmann::ordered_json& value);

// JSON written straight to text, the same text nlohmann::json's compact dump writes (with
// invalid UTF-8 replaced): for the large parts of a report, where building a value tree
// first costs more than the rest of the work.
class JsonText {
 public:
  // Room for a vehicle's Open Rails part without growing.
  JsonText() { text_.reserve(2048); }

  JsonText& BeginObject() { return Open('{'); }
  JsonText& EndObject() { return Close('}'); }
  JsonText& BeginArray() { return Open('['); }
  JsonText& EndArray() { return Close(']'); }
  // The key of the next value in the object open.
  JsonText& Key(std::string_view key);
  JsonText& String(std::string_view text);
  JsonText& Number(double value);
  JsonText& Integer(long long value);
  JsonText& Bool(bool value);
  JsonText& Null();

  const std::string& Text() const { return text_; }
  std::string Take() { return std::move(text_); }

 private:
  // A comma before a key or a value that is not the first in its object or array.
  void Separate();
  JsonText& Open(char bracket);
  JsonText& Close(char bracket);

  std::string text_;
  // For each object or array open: whether nothing is in it yet.
  std::vector<bool> empty_;
  bool afterKey_ = false;
};

// A string as JSON text, quoted and escaped, appended to `out`.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace dravik
