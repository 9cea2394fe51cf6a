#include "console/core/Report.h"

#include "console/core/Cli.h"
#include "console/core/ErrorText.h"

namespace qsctl
{

namespace
{

void PrintFailureJson(IOutputStream& out, std::wstring_view operation, HRESULT hr, std::wstring_view description)
{
    JsonWriter json;
    json.BeginObject().Key(L"error");
    WriteFailureObject(json, operation, hr, description);
    out.WriteLine(json.EndObject().Text());
}

} // namespace

void PrintJson(CommandContext& context, const JsonWriter& json) { context.out.WriteLine(json.Text()); }

void WriteFailureObject(JsonWriter& json, std::wstring_view operation, HRESULT hr, std::wstring_view description)
{
    json.BeginObject().StringField(L"operation", operation).StringField(L"hresult", FormatHResult(hr));
    json.StringField(L"message", description).EndObject();
}

int ReportFailure(CommandContext& context, std::wstring_view operation, HRESULT hr)
{
    const std::wstring description = DescribeHResult(hr);
    context.err.WriteLine(L"qsctl: " + FormatFailure(operation, hr, description));
    if (context.Json())
        PrintFailureJson(context.out, operation, hr, description);
    return kExitFailure;
}

int ReportError(CommandContext& context, std::wstring_view operation, HRESULT hr, std::wstring_view message)
{
    context.err.WriteLine(L"qsctl: " + std::wstring(message));
    if (context.Json())
        PrintFailureJson(context.out, operation, hr, message);
    return kExitFailure;
}

int ReportUsageError(CommandContext& context, std::wstring_view message)
{
    context.err.WriteLine(L"qsctl " + std::wstring(context.command.name) + L": " + std::wstring(message));
    context.err.WriteLine(UsageLine(context.command));
    if (context.Json())
        PrintUsageErrorJson(context.out, message);
    return kExitUsage;
}

void PrintUsageErrorJson(IOutputStream& out, std::wstring_view message)
{
    PrintFailureJson(out, L"usage", E_INVALIDARG, message);
}

} // namespace qsctl
