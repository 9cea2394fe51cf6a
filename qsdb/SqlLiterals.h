#pragma once
// The text a bound value takes inside a statement. Numbers are written the same way whatever the
// process's C or C++ locale says, so a decimal comma never reaches the SQL.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qsdb
{

// Every single quote doubled; enclosed in single quotes when quoted is set.
std::wstring SqlStringLiteral(std::wstring_view value, bool quoted);

// The unsigned value in decimal.
std::wstring SqlIntegerLiteral(uint32_t value);

// The value with 18 significant digits in the shortest of fixed and exponent form, trailing zeros
// dropped (1234.5 gives 1234.5, 0.1 gives 0.100000000000000006); nothing for NaN or infinity,
// which have no SQL literal.
std::optional<std::wstring> SqlDoubleLiteral(double value);

} // namespace qsdb
