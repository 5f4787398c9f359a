// The trace checker's JSON reader.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace trace {

// ---- a small JSON reader: objects, arrays, whole numbers and plain strings are all the trace uses ----

struct Json {
  // kind says which of the members below carries the value; the others keep their defaults, and a
  // default Json is the number 0.
  enum Kind { Number, Array, Object, String } kind = Number;
  int64_t number = 0;
  std::string text;
  std::vector<Json> items;
  std::map<std::string, Json> fields;

  // Throws on a value that isn't an object as well as on an absent key, so a caller never reads a
  // default by mistake. Use Has first for an optional field.
  const Json& operator[](const std::string& key) const {
    auto it = fields.find(key);
    if (kind != Object || it == fields.end()) throw std::runtime_error("missing field \"" + key + "\"");
    return it->second;
  }
  bool Has(const std::string& key) const { return kind == Object && fields.count(key) != 0; }
  int64_t Int() const {
    if (kind != Number) throw std::runtime_error("a number was expected");
    return number;
  }
  // A size of 0 means any length, so this can't be used to demand an empty array. The reference is
  // valid only while this Json lives.
  const std::vector<Json>& List(std::size_t size = 0) const {
    if (kind != Array) throw std::runtime_error("an array was expected");
    if (size != 0 && items.size() != size) throw std::runtime_error("an array of " + std::to_string(size) + " was expected");
    return items;
  }
};

class Parser {
 public:
  explicit Parser(const std::string& text) : s_(text) {}

  Json Parse() {
    Json v = Value();
    Space();
    if (pos_ != s_.size()) Fail("text after the value");
    return v;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("bad JSON at column " + std::to_string(pos_ + 1) + ": " + what);
  }
  // A line feed isn't skipped, so a text that still ends in one fails in Parse as text after the
  // value.
  void Space() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r')) ++pos_;
  }
  void Expect(char c) {
    Space();
    if (pos_ >= s_.size() || s_[pos_] != c) Fail(std::string("'") + c + "' expected");
    ++pos_;
  }
  // Reads object names and string values alike. The string ends at the next quote: a backslash has
  // no special meaning.
  std::string Key() {
    Expect('"');
    std::size_t end = s_.find('"', pos_);
    if (end == std::string::npos) Fail("unterminated string");
    std::string k = s_.substr(pos_, end - pos_);
    pos_ = end + 1;
    return k;
  }
  Json Value() {
    Space();
    if (pos_ >= s_.size()) Fail("value expected");
    Json v;
    if (s_[pos_] == '{') {
      ++pos_;
      v.kind = Json::Object;
      Space();
      if (pos_ < s_.size() && s_[pos_] == '}') {
        ++pos_;
        return v;
      }
      for (;;) {
        std::string k = Key();
        Expect(':');
        // A repeated key keeps its last value. After a comma the loop returns to Key, which
        // insists on a quote, so a trailing comma fails.
        v.fields[k] = Value();
        Space();
        if (pos_ < s_.size() && s_[pos_] == ',') {
          ++pos_;
          continue;
        }
        Expect('}');
        return v;
      }
    }
    if (s_[pos_] == '[') {
      ++pos_;
      v.kind = Json::Array;
      Space();
      if (pos_ < s_.size() && s_[pos_] == ']') {
        ++pos_;
        return v;
      }
      for (;;) {
        v.items.push_back(Value());
        Space();
        if (pos_ < s_.size() && s_[pos_] == ',') {
          ++pos_;
          continue;
        }
        Expect(']');
        return v;
      }
    }
    if (s_[pos_] == '"') {
      v.kind = Json::String;
      v.text = Key();
      return v;
    }
    bool negative = false;
    if (s_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    if (pos_ >= s_.size() || s_[pos_] < '0' || s_[pos_] > '9') Fail("number expected");
    int64_t n = 0;
    while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
      // Checked before the multiplication, because signed overflow is undefined. The limit is
      // 922337203685477579, and ten times that plus 9 still fits; the few values above that, up to
      // INT64_MAX, are refused too.
      if (n > (INT64_MAX - 9) / 10) Fail("number too large");
      n = n * 10 + (s_[pos_++] - '0');
    }
    v.number = negative ? -n : n;
    return v;
  }

  // Held by reference: the text must outlive the parser.
  const std::string& s_;
  std::size_t pos_ = 0;
};

}  // namespace trace
