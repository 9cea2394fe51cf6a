// qsctl compression: shows, or changes and shows, a file's compression state through
// IFileOp::GetCompression and IFileOp::SetCompression.
#include <optional>
#include <string>

#include "QSFramework/com/HResult.h"
#include "console/ComClient.h"
#include "console/FileOpCall.h"
#include "console/core/Report.h"

namespace qsctl
{
namespace
{

constexpr std::wstring_view kCompressionNames[] = {L"none", L"default", L"lznt1"};

std::wstring CompressionName(LONG state)
{
    if (state >= 0 && static_cast<std::size_t>(state) < std::size(kCompressionNames))
        return std::wstring(kCompressionNames[state]);
    return L"format " + std::to_wstring(state);
}

std::optional<LONG> CompressionFromName(std::wstring_view name)
{
    for (std::size_t i = 0; i < std::size(kCompressionNames); ++i)
    {
        if (kCompressionNames[i] == name)
            return static_cast<LONG>(i);
    }
    return std::nullopt;
}

int ReadCompression(CommandContext& context, const std::wstring& path, LONG& state)
{
    return CallFileOp(context, L"GetCompression(" + path + L")", [&](IFileOp& fileOp) {
        qs::UniqueBstr bstr;
        RETURN_IF_FAILED(MakeBstr(path, bstr));
        return fileOp.GetCompression(bstr.Get(), &state);
    });
}

std::wstring SetCompressionOperation(const std::wstring& path, LONG state)
{
    return L"SetCompression(" + path + L", " + std::to_wstring(state) + L")";
}

int SetCompression(CommandContext& context, const std::wstring& path, LONG state)
{
    return CallFileOp(context, SetCompressionOperation(path, state), [&](IFileOp& fileOp) {
        qs::UniqueBstr bstr;
        RETURN_IF_FAILED(MakeBstr(path, bstr));
        return fileOp.SetCompression(bstr.Get(), state);
    });
}

// The module answers a volume that does not compress files with state none, without looking at the
// file: the file is looked at first, so a missing one fails with the system's error.
int CheckExists(CommandContext& context, const std::wstring& path)
{
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return ReportFailure(context, L"GetFileAttributesW(" + path + L")", qs::HResultFromLastError());
    return kExitSuccess;
}

int RunCompression(CommandContext& context)
{
    const std::wstring path = context.args.Positional()[0];
    std::optional<LONG> requested;
    if (const auto name = context.args.Value(L"set"))
    {
        requested = CompressionFromName(*name);
        if (!requested)
            return ReportUsageError(context, L"--set takes none, default or lznt1");
    }
    if (const int exitCode = CheckExists(context, path); exitCode != kExitSuccess)
        return exitCode;
    if (requested)
    {
        if (const int exitCode = SetCompression(context, path, *requested); exitCode != kExitSuccess)
            return exitCode;
    }
    LONG state = 0;
    if (const int exitCode = ReadCompression(context, path, state); exitCode != kExitSuccess)
        return exitCode;
    // The module reports success without a change on a volume that does not compress files, so
    // the state read back tells whether the request took effect ("default" reads back as lznt1).
    const bool applied = !requested || ((*requested == COMPRESSION_FORMAT_NONE) == (state == COMPRESSION_FORMAT_NONE));
    if (!applied)
    {
        return ReportError(context, L"IFileOp::" + SetCompressionOperation(path, *requested),
                           HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED),
                           path + L" is still " + CompressionName(state) + L" after asking for " +
                               CompressionName(*requested) + L": its volume does not compress files");
    }
    if (context.Json())
    {
        JsonWriter json;
        json.BeginObject().StringField(L"path", path).IntegerField(L"state", state);
        json.StringField(L"compression", CompressionName(state));
        PrintJson(context, json.EndObject());
    }
    else
    {
        context.out.WriteLine(path + L": compression " + CompressionName(state) + L" (" + std::to_wstring(state) +
                              L")");
    }
    return kExitSuccess;
}

constexpr OptionSpec kOptions[] = {{L"set", L"state", L"change the state first: none, default or lznt1"}, kJsonOption};

const CommandRegistrar kCompression{{
    .name = L"compression",
    .summary = L"Show, or change and show, the NTFS compression state of a file",
    .usage = L"<path>",
    .options = kOptions,
    .minPositional = 1,
    .maxPositional = 1,
    .run = &RunCompression,
    .details = L"States: none (0), default (1), lznt1 (2); NTFS reports a file compressed with the default\n"
               L"format as lznt1. On a volume that does not compress files every file is none, and asking\n"
               L"for another state fails.",
    .positionalsNameFiles = true,
}};

} // namespace
} // namespace qsctl
