#pragma once
// The command table. Each command lives in a source file of its own and adds itself with a
// CommandRegistrar at start-up, so a new command touches no other file:
//
//     constexpr qsctl::OptionSpec kOptions[] = {qsctl::kJsonOption};
//     int RunFrob(qsctl::CommandContext& context);
//     const qsctl::CommandRegistrar kFrob{{.name = L"frob", .summary = L"Frob a file",
//         .usage = L"<path>", .options = kOptions, .minPositional = 1, .maxPositional = 1,
//         .run = &RunFrob}};
#include <span>
#include <string_view>
#include <vector>

#include "console/core/Arguments.h"
#include "console/core/OutputStream.h"

namespace qsctl
{

enum ExitCode : int
{
    kExitSuccess = 0,
    kExitFailure = 1, // the operation failed
    kExitUsage = 2,   // the command line was wrong
};

struct Command;

struct CommandContext
{
    const ParsedArguments& args;
    IOutputStream& out;
    IOutputStream& err;
    const Command& command;

    bool Json() const { return args.Has(kJsonOption.name); }
};

using CommandFunction = int (*)(CommandContext& context);

struct Command
{
    std::wstring_view name{};
    std::wstring_view summary{}; // one line for the command list
    std::wstring_view usage{};   // the positional part of the usage line: "<from> <to>"
    std::span<const OptionSpec> options{};
    std::size_t minPositional = 0;
    std::size_t maxPositional = 0;
    CommandFunction run = nullptr;
    std::wstring_view details{};       // more text for "qsctl help <command>", may be empty
    bool positionalsNameFiles = false; // every positional argument is a file's path

    ArgumentSyntax Syntax() const { return {options, minPositional, maxPositional, positionalsNameFiles}; }
};

struct CommandRegistrar
{
    explicit CommandRegistrar(const Command& command);
};

// Every registered command, sorted by name.
std::vector<const Command*> RegisteredCommands();
const Command* FindCommand(std::wstring_view name);
// The first name registered twice, or empty.
std::wstring_view DuplicateCommandName();

} // namespace qsctl
