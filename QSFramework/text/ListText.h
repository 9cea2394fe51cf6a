#pragma once
// Lists of folders, drives, extensions or files travel as one string with "|" between elements.
#include <string>
#include <string_view>
#include <vector>

namespace qs
{

// Splits at every "|" and drops empty elements ("|a||b|" gives a and b).
std::vector<std::wstring> SplitList(std::wstring_view text);

// Joins with "|" between elements, none before the first or after the last.
std::wstring JoinList(const std::vector<std::wstring>& elements);

} // namespace qs
