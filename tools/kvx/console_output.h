// Text for standard output and standard error. Everything the tool prints is
// UTF-8; a Windows console is written in UTF-16 instead, so that non-ASCII
// names show as they are whatever its code page. Redirected output stays
// UTF-8 bytes on every system.
#pragma once

#include <cstdio>
#include <string>

void writeText(FILE* stream, const std::string& text);

// printf-style formatting, then writeText.
void printText(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Whether the stream reaches a terminal or console a person watches: the
// progress bar is drawn only there.
bool isInteractive(FILE* stream);
