#pragma once
// Command-line arguments of one qsctl command: long options ("--json", "--out file",
// "--out=file"), positional arguments and "--", after which everything is positional.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qsctl
{

// One option a command accepts. An option with a value name takes a value ("--out <file>"); one
// without is a flag.
struct OptionSpec
{
    std::wstring_view name; // without the leading "--"
    std::wstring_view valueName;
    std::wstring_view help;
    bool namesFile = false; // its value is a file's path
};

// Options several commands share.
inline constexpr OptionSpec kJsonOption{L"json", L"", L"print one JSON object instead of text"};
inline constexpr OptionSpec kYesOption{L"yes", L"", L"do it without asking"};

struct ArgumentSyntax
{
    std::span<const OptionSpec> options;
    std::size_t minPositional = 0;
    std::size_t maxPositional = 0;
    bool positionalsNameFiles = false; // every positional argument is a file's path
};

// Rewrites one argument that names a file; the text of a refusal, or nothing.
using FileNameTranslator = std::function<std::optional<std::wstring>(std::wstring& argument)>;

class ParsedArguments
{
public:
    bool Has(std::wstring_view option) const;
    // The value of an option that takes one, when it was given.
    std::optional<std::wstring> Value(std::wstring_view option) const;
    const std::vector<std::wstring>& Positional() const noexcept { return m_positional; }
    bool HelpRequested() const noexcept { return m_help; }

    // Passes every argument that names a file (the positional ones when the syntax says they do,
    // and the values of options that name files) through translate; the first refusal, or nothing.
    std::optional<std::wstring> TranslateFileNames(const ArgumentSyntax& syntax, const FileNameTranslator& translate);

private:
    friend struct ArgumentParser;
    std::map<std::wstring, std::wstring, std::less<>> m_options; // a flag maps to ""
    std::vector<std::wstring> m_positional;
    bool m_help = false;
};

struct ParseResult
{
    ParsedArguments arguments;
    std::wstring error; // empty when the arguments fit the syntax

    bool Ok() const noexcept { return error.empty(); }
};

// The value of a numeric option: decimal digits with an optional sign, within [min, max]. Nothing
// for any other text: empty, spaces, a fraction, another base, or a number out of range.
std::optional<std::int64_t> ParseWholeNumber(std::wstring_view text, std::int64_t min, std::int64_t max);

// "-h" and "--help" are understood by every command; with them the positional count is not
// checked, so "qsctl copy --help" shows help instead of complaining.
ParseResult ParseArguments(std::span<const std::wstring> args, const ArgumentSyntax& syntax);

} // namespace qsctl
