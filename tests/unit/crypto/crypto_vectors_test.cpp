// Known answers from tests/vectors/crypto/crypto.json.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "crypto/mt19937.h"
#include "crypto/password_cipher.h"
#include "crypto/sha512.h"
#include "support/json.h"
#include "support/test_files.h"

namespace {

// The JSON file is read once per suite into a static pointer that all tests share;
// TearDownTestSuite frees it and clears the pointer.
class CryptoVectors : public ::testing::Test {
protected:
    static void SetUpTestSuite() { vectors = new JsonValue(readJsonFile(vectorPath("crypto/crypto.json"))); }
    static void TearDownTestSuite()
    {
        delete vectors;
        vectors = nullptr;
    }
    // A missing group name throws JsonError, like any operator[] on an absent key.
    static const JsonValue& cases(const char* group) { return (*vectors)[group]; }

    static JsonValue* vectors;
};

JsonValue* CryptoVectors::vectors = nullptr;

// Two lowercase hex digits per byte, high nibble first: 0xA5 becomes "a5".
std::string toHex(const uint8_t* data, size_t length)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

// Eight zero-padded lowercase hex digits, e.g. 255 becomes "000000ff"; the ninth char holds the
// terminator.
std::string hexWord(uint32_t value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// Byte values are kept as is, so passwords with any bytes can be given in hex.
std::string bytesAsText(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST_F(CryptoVectors, Sha512Steps)
{
    ASSERT_GT(cases("sha512").size(), 0u);
    for (const JsonValue& c : cases("sha512").items()) {
        SCOPED_TRACE(c["name"].asString());
        Sha512 hasher;
        // Each step is an array: an op name, plus hex data for update. They replay in order, so
        // the vectors can cover reset and hashing after finish.
        for (const JsonValue& step : c["steps"].items()) {
            const std::string& op = step[0].asString();
            if (op == "update") {
                Bytes data = hexToBytes(step[1].asString());
                hasher.update(data.data(), uint32_t(data.size()));
            } else if (op == "finish") {
                hasher.finish();
            } else if (op == "reset") {
                hasher.reset();
            } else {
                ADD_FAILURE() << "unknown step " << op;
            }
        }
        EXPECT_EQ(hasher.hexDigest(), c["hexDigest"].asString());
        uint8_t state[64];
        // The 64-byte internal state is compared in hex alongside the digest.
        hasher.copyState(state);
        EXPECT_EQ(toHex(state, 64), c["copyState"].asString());
    }
}

TEST_F(CryptoVectors, Mt19937Outputs)
{
    ASSERT_GT(cases("mt19937").size(), 0u);
    for (const JsonValue& c : cases("mt19937").items()) {
        SCOPED_TRACE(c["name"].asString());
        Mt19937 generator;
        const JsonValue* seed = c.find("seed");
        const JsonValue* array = c.find("array");
        // Seed and array are each optional and are applied in this order; a case with neither uses
        // the constructed generator.
        if (seed && !seed->isNull()) generator.seed(seed->asUint32());
        if (array && !array->isNull()) {
            std::vector<uint32_t> words;
            for (const JsonValue& w : array->items())
                words.push_back(w.asUint32());
            generator.seedArray(words.data(), int(words.size()));
        }
        const JsonValue& outputs = c["outputs"];
        for (size_t i = 0; i < outputs.size(); ++i) {
            // ASSERT stops the case at the first mismatch, since every later output would differ
            // too.
            ASSERT_EQ(hexWord(generator.next()), outputs[i].asString()) << "output " << i;
        }
    }
}

// Every cipher case, keyed or not, compared byte for byte.
TEST_F(CryptoVectors, CipherCases)
{
    ASSERT_GT(cases("cipher").size(), 0u);
    for (const JsonValue& c : cases("cipher").items()) {
        SCOPED_TRACE(c["name"].asString());
        Bytes buffer = hexToBytes(c["input"].asString());
        const Bytes expected = hexToBytes(c["output"].asString());
        ASSERT_EQ(buffer.size(), expected.size());

        PasswordCipher cipher;
        const JsonValue& password = c["password"];
        // salt64 wins over salt; a case with neither uses the key a new object starts with.
        if (!c["salt64"].isNull()) {
            Bytes salt = hexToBytes(c["salt64"].asString());
            ASSERT_EQ(salt.size(), 8u);
            // The eight bytes are assembled most significant first into the number setPassword
            // takes.
            uint64_t value = 0;
            for (uint8_t b : salt)
                value = value << 8 | b;  // 16 hex digits, most significant first
            cipher.setPassword(value, bytesAsText(hexToBytes(password.asString())));
        } else if (!c["salt"].isNull()) {
            Bytes salt = hexToBytes(c["salt"].asString());
            // An empty salt is passed as a null pointer with length 0.
            cipher.setKey(bytesAsText(hexToBytes(password.asString())), salt.empty() ? nullptr : salt.data(),
                          uint32_t(salt.size()));
        }

        // Any mode other than "decrypt" enciphers.
        const bool decipher = c["mode"].asString() == "decrypt";
        if (decipher) {
            cipher.decrypt(buffer.data(), int(buffer.size()));
        } else {
            cipher.encrypt(buffer.data(), int(buffer.size()));
        }

        // Compared as hex text, so a mismatch prints readable bytes.
        EXPECT_EQ(toHex(buffer.data(), buffer.size()), c["output"].asString());
    }
}
