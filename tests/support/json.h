// Small JSON reader for test vectors and manifests. Numbers keep their
// literal text, so integers of any width read back exactly (FILETIMEs,
// CRCs, u64 sizes); accessors of the wrong kind throw JsonError, which a
// test reports as a failure instead of crashing.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    JsonValue() = default;

    Kind kind() const { return type; }
    bool isNull() const { return type == Kind::Null; }
    bool isBool() const { return type == Kind::Bool; }
    bool isNumber() const { return type == Kind::Number; }
    bool isString() const { return type == Kind::String; }
    bool isArray() const { return type == Kind::Array; }
    bool isObject() const { return type == Kind::Object; }

    bool asBool() const;
    const std::string& asString() const;
    // Integer accessors demand an integer literal (no fraction or exponent)
    // that fits the type; anything else throws.
    uint64_t asUint64() const;
    int64_t asInt64() const;
    uint32_t asUint32() const;
    double asDouble() const;
    // The number exactly as written in the source text.
    const std::string& numberText() const;

    // Arrays and objects: element count; elements in source order.
    size_t size() const;
    const JsonValue& at(size_t index) const;
    const JsonValue& operator[](size_t index) const { return at(index); }
    // Keeps v[0] from reading as a null key.
    const JsonValue& operator[](int index) const;
    const std::vector<JsonValue>& items() const;

    // Objects: member keys in source order (items() holds the values).
    const std::vector<std::string>& keys() const;
    bool has(const std::string& key) const { return find(key) != nullptr; }
    // First member with this key, or null.
    const JsonValue* find(const std::string& key) const;
    // Throws when the key is missing.
    const JsonValue& at(const std::string& key) const;
    const JsonValue& operator[](const std::string& key) const { return at(key); }
    const JsonValue& operator[](const char* key) const { return at(std::string(key)); }

private:
    friend class JsonParser;
    void expect(Kind wanted, const char* what) const;

    Kind type = Kind::Null;
    bool flag = false;
    std::string text;  // string contents or number literal
    std::vector<JsonValue> elements;
    std::vector<std::string> names;
};

// Parses a complete document (one value, surrounding whitespace allowed, an
// optional UTF-8 byte order mark). Throws JsonError with the byte offset of
// the first fault.
JsonValue parseJson(const std::string& text);

// Reads and parses a file; a parse error fails the current test and returns
// null.
JsonValue readJsonFile(const std::string& path);

// Decodes lowercase or uppercase hexadecimal text to bytes; throws JsonError
// on odd length or a non-hex character.
std::vector<uint8_t> hexToBytes(const std::string& hex);
