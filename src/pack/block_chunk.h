// Builds the stored image of one "KVXC" block chunk from a block body.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Header, body and zero padding to 16 bytes. With a password the header and
// the body (not the padding) are enciphered: the header under the password
// alone, the body under the password salted with the plain header.
std::vector<uint8_t> makeBlockChunk(const std::vector<uint8_t>& body, const std::string* password);
