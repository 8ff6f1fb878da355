// UTF-8 <-> UTF-16 at the Windows system boundary.
#pragma once

#include <string>

std::wstring widen(const std::string& utf8);
std::string narrow(const wchar_t* wide, int length);
