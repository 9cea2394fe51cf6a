#pragma once
// qsctl's front door: picks the command named by the first argument, checks the rest against its
// syntax, runs it and gives back the process exit code.
#include <span>
#include <string>

#include "console/core/Command.h"
#include "console/core/OutputStream.h"

namespace qsctl
{

// "usage: qsctl copy <from> <to> [--no-overwrite] [--json]"; "[options]" stands for a list of
// options too long for one line.
std::wstring UsageLine(const Command& command);
// The usage line, the summary, the details and the options.
std::wstring CommandHelp(const Command& command);
// Every command with its summary.
std::wstring GeneralHelp();

// args: the arguments after the program name. translateFileNames, when given, rewrites every
// argument that names a file before the command runs (the launcher's Unix names); a refusal is a
// usage error.
int RunQsctl(std::span<const std::wstring> args, IOutputStream& out, IOutputStream& err,
             const FileNameTranslator& translateFileNames = {});

} // namespace qsctl
