#pragma once
// How commands tell the outcome: results as text or one JSON object on standard output, failures
// as a readable line on standard error (and, with --json, as an "error" object on standard
// output, so a script always gets JSON).
#include <windows.h>

#include <string_view>

#include "console/core/Command.h"
#include "console/core/Json.h"

namespace qsctl
{

void PrintJson(CommandContext& context, const JsonWriter& json);

// The value of a JSON "error" member: {"operation":...,"hresult":"0x80004001","message":...}.
void WriteFailureObject(JsonWriter& json, std::wstring_view operation, HRESULT hr, std::wstring_view description);

// "qsctl: <operation> failed: 0x80004001 Not implemented"; returns kExitFailure.
int ReportFailure(CommandContext& context, std::wstring_view operation, HRESULT hr);

// A failure qsctl found itself, told in its own words: "qsctl: <message>"; the JSON report names
// operation and hr like any other failure, with message as its text. Returns kExitFailure.
int ReportError(CommandContext& context, std::wstring_view operation, HRESULT hr, std::wstring_view message);

// Arguments that parse but do not make sense together: the message and the command's usage line
// on standard error; returns kExitUsage.
int ReportUsageError(CommandContext& context, std::wstring_view message);

// A usage error as the JSON failure report: operation "usage", hresult E_INVALIDARG.
void PrintUsageErrorJson(IOutputStream& out, std::wstring_view message);

} // namespace qsctl
