// Minimal JSON output for `kvx list --json`.
#pragma once

#include <string>

// The text as a JSON string literal, quotes included. Bytes that are not
// valid UTF-8 are written as \u00XX of the byte, so output stays valid JSON.
std::string jsonString(const std::string& text);
