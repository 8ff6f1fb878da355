// Whole files the tool reads and writes besides packages: the stub, icons,
// key files, settings files. Through the platform layer's file stream like
// every other file, so names are UTF-8 everywhere and long on Windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class WholeFileRead { Done, CannotOpen, CannotRead };

// Only an ordinary file on disk is read (no pipe, device or FIFO).
WholeFileRead readWholeFile(const std::string& path, std::vector<uint8_t>& bytes);

// Creates the file or replaces its contents; false when any byte is not written.
bool writeWholeFile(const std::string& path, const std::string& text);
