// Minimal JSON output for `kvx list --json`.
#pragma once

#include <string>

// The text as a JSON string literal, quotes included. Control characters
// (C0, DEL, C1) are escaped; each byte of a malformed UTF-8 sequence (overlong,
// surrogate, above U+10FFFF, cut short) is written as \u00XX of the byte, so
// the output stays valid JSON.
std::string jsonString(const std::string& text);
