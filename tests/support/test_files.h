// Small helpers shared by the tests: vector files and scratch buffers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Path of a file under tests/vectors, e.g. vectorPath("blocks/x.body").
std::string vectorPath(const std::string& relative);

// Whole file as bytes; fails the current test (and returns empty) if unreadable.
Bytes readFileBytes(const std::string& path);
std::string readFileText(const std::string& path);

// The characters of `text` as bytes.
Bytes bytesOf(const std::string& text);

// Deterministic pseudo-random bytes for test inputs.
Bytes pseudoRandomBytes(size_t count, uint32_t seed);
