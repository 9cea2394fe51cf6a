#pragma once
// Puts paths, counts and error codes into translated texts.
#include <string>
#include <string_view>
#include <vector>

namespace qs
{

// Replaces each "%k", k a decimal number from 1 to the count of args, by args[k - 1]; the digits
// are consumed. Any other "%" stays as it is, and inserted arguments are not scanned again.
std::wstring FormatText(std::wstring_view text, const std::vector<std::wstring>& args);

} // namespace qs
