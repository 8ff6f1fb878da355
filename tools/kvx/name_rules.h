// Names as they must be to be packed: what the extractor accepts, and what
// Windows can hold unchanged and apart from its neighbours.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Why one name component cannot be packed, or an empty text when it can.
std::string componentProblem(const std::string& component);

// The name as Windows compares it when case does not count: each UTF-16
// unit mapped to its simple upper case, units outside the Basic
// Multilingual Plane left as they are. `name` must be well-formed UTF-8.
std::u16string windowsCaseKey(const std::string& name);

// The first two names of one folder that Windows would take for the same
// name (as indexes, in the order given), if any.
std::optional<std::pair<size_t, size_t>> findCaseCollision(const std::vector<std::string>& names);
