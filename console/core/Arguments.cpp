#include "console/core/Arguments.h"

#include <algorithm>
#include <limits>

namespace qsctl
{

bool ParsedArguments::Has(std::wstring_view option) const { return m_options.find(option) != m_options.end(); }

std::optional<std::wstring> ParsedArguments::Value(std::wstring_view option) const
{
    const auto found = m_options.find(option);
    if (found == m_options.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::wstring> ParsedArguments::TranslateFileNames(const ArgumentSyntax& syntax,
                                                                const FileNameTranslator& translate)
{
    if (syntax.positionalsNameFiles)
    {
        for (std::wstring& argument : m_positional)
        {
            if (std::optional<std::wstring> problem = translate(argument))
                return problem;
        }
    }
    for (const OptionSpec& spec : syntax.options)
    {
        const auto found = m_options.find(spec.name);
        if (!spec.namesFile || found == m_options.end())
            continue;
        if (std::optional<std::wstring> problem = translate(found->second))
            return problem;
    }
    return std::nullopt;
}

std::optional<std::int64_t> ParseWholeNumber(std::wstring_view text, std::int64_t min, std::int64_t max)
{
    const bool negative = !text.empty() && text.front() == L'-';
    if (!text.empty() && (text.front() == L'-' || text.front() == L'+'))
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    // The magnitude is gathered as a negative number, which reaches the most negative value too.
    std::int64_t value = 0;
    for (const wchar_t c : text)
    {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        const int digit = c - L'0';
        if (value < (std::numeric_limits<std::int64_t>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative)
    {
        if (value == std::numeric_limits<std::int64_t>::min())
            return std::nullopt;
        value = -value;
    }
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

struct ArgumentParser
{
    const ArgumentSyntax& syntax;
    std::span<const std::wstring> args;
    ParseResult result;
    std::size_t next = 0;

    const OptionSpec* Find(std::wstring_view name) const
    {
        const auto found = std::find_if(syntax.options.begin(), syntax.options.end(),
                                        [name](const OptionSpec& spec) { return spec.name == name; });
        return found == syntax.options.end() ? nullptr : &*found;
    }

    // Takes the option at args[next - 1], whose text after "--" is body.
    bool Option(std::wstring_view body)
    {
        const std::size_t equals = body.find(L'=');
        const std::wstring_view name = body.substr(0, equals);
        if (name == L"help")
        {
            result.arguments.m_help = true;
            return true;
        }
        const OptionSpec* spec = Find(name);
        if (!spec)
            return Fail(L"unknown option --" + std::wstring(name));
        std::wstring value;
        if (spec->valueName.empty())
        {
            if (equals != std::wstring_view::npos)
                return Fail(L"option --" + std::wstring(name) + L" takes no value");
        }
        else if (equals != std::wstring_view::npos)
        {
            value = body.substr(equals + 1);
        }
        else if (next < args.size())
        {
            value = args[next++];
        }
        else
        {
            return Fail(L"option --" + std::wstring(name) + L" needs a value <" + std::wstring(spec->valueName) + L">");
        }
        auto& options = result.arguments.m_options;
        if (!spec->valueName.empty() && options.count(name) != 0)
            return Fail(L"option --" + std::wstring(name) + L" is given twice");
        options.insert_or_assign(std::wstring(name), std::move(value));
        return true;
    }

    bool Fail(std::wstring message)
    {
        result.error = std::move(message);
        return false;
    }

    bool CheckPositionalCount()
    {
        const std::size_t count = result.arguments.m_positional.size();
        if (result.arguments.m_help)
            return true;
        if (count < syntax.minPositional)
            return Fail(L"too few arguments");
        if (count > syntax.maxPositional)
            return Fail(L"unexpected argument '" + result.arguments.m_positional[syntax.maxPositional] + L"'");
        return true;
    }

    void Run()
    {
        bool onlyPositional = false;
        while (next < args.size())
        {
            const std::wstring& arg = args[next++];
            if (onlyPositional || arg.size() < 2 || arg[0] != L'-')
                result.arguments.m_positional.push_back(arg);
            else if (arg == L"--")
                onlyPositional = true;
            else if (arg == L"-h")
                result.arguments.m_help = true;
            else if (arg[1] != L'-')
                Fail(L"unknown option " + arg);
            else
                Option(std::wstring_view(arg).substr(2));
            if (!result.Ok())
                return;
        }
        CheckPositionalCount();
    }
};

ParseResult ParseArguments(std::span<const std::wstring> args, const ArgumentSyntax& syntax)
{
    ArgumentParser parser{syntax, args, {}};
    parser.Run();
    return std::move(parser.result);
}

} // namespace qsctl
