#include "console/core/Cli.h"

#include <algorithm>
#include <new>

#include "console/core/ErrorText.h"
#include "console/core/Report.h"

namespace qsctl
{
namespace
{

constexpr std::size_t kUsageWidth = 79;

std::wstring OptionText(const OptionSpec& option)
{
    std::wstring text = L"--" + std::wstring(option.name);
    if (!option.valueName.empty())
        text += L" <" + std::wstring(option.valueName) + L">";
    return text;
}

std::wstring Padded(std::wstring text, std::size_t width)
{
    text.resize(std::max(text.size(), width), L' ');
    return text;
}

int RunHelp(CommandContext& context)
{
    const std::vector<std::wstring>& topics = context.args.Positional();
    if (topics.empty())
    {
        context.out.Write(GeneralHelp());
        return kExitSuccess;
    }
    const Command* command = FindCommand(topics[0]);
    if (!command)
    {
        context.err.WriteLine(L"qsctl help: unknown command '" + topics[0] + L"'");
        return kExitUsage;
    }
    context.out.Write(CommandHelp(*command));
    return kExitSuccess;
}

const CommandRegistrar kHelp{{.name = L"help",
                              .summary = L"Show the commands, or one command's usage and options",
                              .usage = L"[command]",
                              .maxPositional = 1,
                              .run = &RunHelp}};

// The command line asks for JSON: "--json" is among the options (before any "--"), whether or not
// it parses, so a script gets its usage error as JSON too.
bool AsksForJson(std::span<const std::wstring> args)
{
    for (const std::wstring& arg : args)
    {
        if (arg == L"--")
            return false;
        if (arg == L"--" + std::wstring(kJsonOption.name))
            return true;
    }
    return false;
}

int RunCommand(const Command& command, std::span<const std::wstring> args, IOutputStream& out, IOutputStream& err,
               const FileNameTranslator& translateFileNames)
{
    ParseResult parsed = ParseArguments(args, command.Syntax());
    const std::wstring prefix = L"qsctl " + std::wstring(command.name) + L": ";
    if (!parsed.Ok())
    {
        err.WriteLine(prefix + parsed.error);
        err.WriteLine(UsageLine(command));
        if (AsksForJson(args))
            PrintUsageErrorJson(out, parsed.error);
        return kExitUsage;
    }
    if (parsed.arguments.HelpRequested())
    {
        out.Write(CommandHelp(command));
        return kExitSuccess;
    }
    if (translateFileNames)
    {
        if (const std::optional<std::wstring> problem =
                parsed.arguments.TranslateFileNames(command.Syntax(), translateFileNames))
        {
            err.WriteLine(prefix + *problem);
            if (AsksForJson(args))
                PrintUsageErrorJson(out, *problem);
            return kExitUsage;
        }
    }
    CommandContext context{parsed.arguments, out, err, command};
    try
    {
        return command.run(context);
    }
    catch (const std::bad_alloc&)
    {
        err.WriteLine(prefix + L"out of memory");
    }
    catch (...)
    {
        err.WriteLine(prefix + L"unexpected failure");
    }
    return kExitFailure;
}

} // namespace

std::wstring UsageLine(const Command& command)
{
    std::wstring line = L"usage: qsctl " + std::wstring(command.name);
    if (!command.usage.empty())
        line += L" " + std::wstring(command.usage);
    std::wstring options;
    for (const OptionSpec& option : command.options)
        options += L" [" + OptionText(option) + L"]";
    // A line that would wrap names the options only in the list below it.
    return line + (line.size() + options.size() <= kUsageWidth ? options : std::wstring(L" [options]"));
}

std::wstring CommandHelp(const Command& command)
{
    std::wstring text = UsageLine(command) + L"\n\n" + std::wstring(command.summary) + L".\n";
    if (!command.details.empty())
        text += L"\n" + std::wstring(command.details) + L"\n";
    if (!command.options.empty())
    {
        std::size_t width = 0;
        for (const OptionSpec& option : command.options)
            width = std::max(width, OptionText(option).size());
        text += L"\noptions:\n";
        for (const OptionSpec& option : command.options)
            text += L"  " + Padded(OptionText(option), width) + L"  " + std::wstring(option.help) + L"\n";
    }
    return text;
}

std::wstring GeneralHelp()
{
    const std::vector<const Command*> commands = RegisteredCommands();
    std::size_t width = 0;
    for (const Command* command : commands)
        width = std::max(width, command->name.size());
    std::wstring text = L"qsctl drives the QSState module through COM, as any of its clients does.\n\n"
                        L"usage: qsctl <command> [arguments] [options]\n\ncommands:\n";
    for (const Command* command : commands)
        text += L"  " + Padded(std::wstring(command->name), width) + L"  " + std::wstring(command->summary) + L"\n";
    text += L"\nRun 'qsctl help <command>' for its usage and options.\n";
    return text;
}

namespace
{

int Dispatch(std::span<const std::wstring> args, IOutputStream& out, IOutputStream& err,
             const FileNameTranslator& translateFileNames)
{
    if (const std::wstring_view duplicate = DuplicateCommandName(); !duplicate.empty())
    {
        err.WriteLine(L"qsctl: two commands are named '" + std::wstring(duplicate) + L"'");
        return kExitFailure;
    }
    if (args.empty())
    {
        err.Write(GeneralHelp());
        return kExitUsage;
    }
    const std::wstring& name = args[0];
    const bool askedForHelp = name == L"--help" || name == L"-h";
    const Command* command = FindCommand(askedForHelp ? std::wstring_view(L"help") : std::wstring_view(name));
    if (!command)
    {
        const std::wstring message = L"unknown command '" + name + L"'; 'qsctl help' lists the commands";
        err.WriteLine(L"qsctl: " + message);
        if (AsksForJson(args.subspan(1)))
            PrintUsageErrorJson(out, message);
        return kExitUsage;
    }
    return RunCommand(*command, args.subspan(1), out, err, translateFileNames);
}

// Nothing is buffered, so output whose every write succeeded has been delivered; a refused write
// fails the command, whatever it did, with a message where it can still be read.
int CheckOutput(int exitCode, const IOutputStream& out, IOutputStream& err)
{
    const DWORD error = out.WriteError();
    if (error == ERROR_SUCCESS)
        return exitCode;
    const HRESULT hr = HRESULT_FROM_WIN32(error);
    err.WriteLine(L"qsctl: " + FormatFailure(L"writing to standard output", hr, DescribeHResult(hr)));
    return exitCode == kExitSuccess ? kExitFailure : exitCode;
}

} // namespace

int RunQsctl(std::span<const std::wstring> args, IOutputStream& out, IOutputStream& err,
             const FileNameTranslator& translateFileNames)
{
    return CheckOutput(Dispatch(args, out, err, translateFileNames), out, err);
}

} // namespace qsctl
