// Which page may follow which. Page commands are posted messages, and any
// process can post to the window; a command that does not follow from the
// page on show is ignored, so that a page never repeats out of turn (a second
// unpack) or is skipped (Completed before Extracting ran).
#pragma once

#include <windows.h>

// No page yet: only Welcome may come.
constexpr WPARAM kNoPage = 0;

// Whether `next` may follow `shown`: Welcome -> Decryption (enciphered) or
// Destination (not enciphered) -> Ready -> Extracting -> Completed, with
// Back from Decryption and Destination to Welcome and from Ready to
// Destination, and Decryption built anew after a refused key.
bool pageFollows(WPARAM shown, WPARAM next, bool enciphered);
