// qsctl delete, copy, move, read and compression: the module's file operations (IFileOp of
// QSState.QSFileOp), one command per member.
#include <windows.h>
#include <wincrypt.h>

#include <optional>
#include <string>
#include <vector>

#include "QSFramework/com/HResult.h"
#include "QSState_h.h"
#include "console/ComClient.h"
#include "console/core/ConsoleStream.h"
#include "console/core/Report.h"

namespace qsctl
{
namespace
{

constexpr std::wstring_view kFileOpProgId = L"QSState.QSFileOp.1";

// Creates the file-operations object and runs one call on it; a failure of either is reported,
// naming the member and its arguments.
template <typename Call>
int CallFileOp(CommandContext& context, std::wstring_view operation, Call&& call)
{
    qs::com_ptr<IFileOp> fileOp;
    if (const HRESULT hr = CreateQsObject(CLSID_QSFileOp, fileOp); FAILED(hr))
        return ReportCreateFailure(context, kFileOpProgId, hr);
    if (const HRESULT hr = call(*fileOp.Get()); FAILED(hr))
        return ReportFailure(context, L"IFileOp::" + std::wstring(operation), hr);
    return kExitSuccess;
}

std::wstring Arg(const CommandContext& context, std::size_t index) { return context.args.Positional()[index]; }

// ---- delete

int RunDelete(CommandContext& context)
{
    const std::wstring path = Arg(context, 0);
    const int exitCode = CallFileOp(context, L"DeleteItem(" + path + L")", [&](IFileOp& fileOp) {
        qs::UniqueBstr bstr;
        RETURN_IF_FAILED(MakeBstr(path, bstr));
        return fileOp.DeleteItem(bstr.Get());
    });
    if (exitCode != kExitSuccess)
        return exitCode;
    if (context.Json())
        PrintJson(context, JsonWriter().BeginObject().StringField(L"deleted", path).EndObject());
    else
        context.out.WriteLine(L"Deleted " + path);
    return kExitSuccess;
}

// ---- copy

int RunCopy(CommandContext& context)
{
    const std::wstring from = Arg(context, 0);
    const std::wstring to = Arg(context, 1);
    const bool overwrite = !context.args.Has(L"no-overwrite");
    const int exitCode = CallFileOp(context, L"CopyFile(" + from + L", " + to + L")", [&](IFileOp& fileOp) {
        qs::UniqueBstr source;
        qs::UniqueBstr target;
        RETURN_IF_FAILED(MakeBstr(from, source));
        RETURN_IF_FAILED(MakeBstr(to, target));
        return fileOp.CopyFile(source.Get(), target.Get(), overwrite ? VARIANT_FALSE : VARIANT_TRUE);
    });
    if (exitCode != kExitSuccess)
        return exitCode;
    if (context.Json())
    {
        JsonWriter json;
        json.BeginObject().StringField(L"copied", from).StringField(L"to", to).BoolField(L"overwrite", overwrite);
        PrintJson(context, json.EndObject());
    }
    else
    {
        context.out.WriteLine(L"Copied " + from + L" to " + to);
    }
    return kExitSuccess;
}

// ---- move

struct MoveFlag
{
    std::wstring_view option;
    DWORD flag;
};

constexpr MoveFlag kMoveFlags[] = {
    {L"replace", MOVEFILE_REPLACE_EXISTING},
    {L"copy-allowed", MOVEFILE_COPY_ALLOWED},
    {L"delay-until-reboot", MOVEFILE_DELAY_UNTIL_REBOOT},
    {L"write-through", MOVEFILE_WRITE_THROUGH},
    {L"fail-if-not-trackable", MOVEFILE_FAIL_IF_NOT_TRACKABLE},
};

std::wstring MoveText(const std::wstring& from, const std::optional<std::wstring>& to, DWORD flags)
{
    if (!to)
        return L"Scheduled " + from + L" for deletion at the next restart";
    if (flags & MOVEFILE_DELAY_UNTIL_REBOOT)
        return L"Scheduled " + from + L" to move to " + *to + L" at the next restart";
    return L"Moved " + from + L" to " + *to;
}

int RunMove(CommandContext& context)
{
    DWORD flags = 0;
    std::vector<std::wstring_view> flagNames;
    for (const MoveFlag& flag : kMoveFlags)
    {
        if (context.args.Has(flag.option))
        {
            flags |= flag.flag;
            flagNames.push_back(flag.option);
        }
    }
    const std::wstring from = Arg(context, 0);
    // Without a destination the file is deleted at the next restart, which only a delayed move does.
    std::optional<std::wstring> to;
    if (context.args.Positional().size() > 1)
        to = Arg(context, 1);
    else if (!(flags & MOVEFILE_DELAY_UNTIL_REBOOT))
        return ReportUsageError(context, L"give <to>, or --delay-until-reboot to delete <from> at the next restart");

    const std::wstring operation = L"MoveFileEx(" + from + L", " + to.value_or(L"(none)") + L", " +
                                   std::to_wstring(flags) + L")";
    const int exitCode = CallFileOp(context, operation, [&](IFileOp& fileOp) {
        qs::UniqueBstr source;
        qs::UniqueBstr target;
        RETURN_IF_FAILED(MakeBstr(from, source));
        if (to)
            RETURN_IF_FAILED(MakeBstr(*to, target));
        return fileOp.MoveFileEx(source.Get(), target.Get(), static_cast<LONG>(flags));
    });
    if (exitCode != kExitSuccess)
        return exitCode;
    if (context.Json())
    {
        JsonWriter json;
        json.BeginObject().StringField(L"moved", from).Key(L"to");
        to ? json.String(*to) : json.Null();
        json.UnsignedField(L"flags", flags).Key(L"flagNames").BeginArray();
        for (const std::wstring_view name : flagNames)
            json.String(name);
        PrintJson(context, json.EndArray().EndObject());
        return kExitSuccess;
    }
    context.out.WriteLine(MoveText(from, to, flags));
    return kExitSuccess;
}

// ---- read

HRESULT WriteWholeFile(const std::wstring& path, const void* data, std::size_t size)
{
    qs::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    RETURN_LAST_ERROR_IF(!file);
    RETURN_LAST_ERROR_IF(!WriteAllBytes(file.Get(), data, size));
    return S_OK;
}

HRESULT Base64(const BYTE* data, DWORD size, std::wstring& text)
{
    text.clear();
    if (size == 0)
        return S_OK;
    const DWORD format = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    DWORD length = 0;
    RETURN_IF_WIN32_BOOL_FALSE(::CryptBinaryToStringW(data, size, format, nullptr, &length));
    text.resize(length);
    RETURN_IF_WIN32_BOOL_FALSE(::CryptBinaryToStringW(data, size, format, text.data(), &length));
    text.resize(length);
    return S_OK;
}

int PrintFileData(CommandContext& context, const std::wstring& path, const BYTE* data, DWORD size)
{
    const std::optional<std::wstring> out = context.args.Value(L"out");
    if (out)
    {
        if (const HRESULT hr = WriteWholeFile(*out, data, size); FAILED(hr))
            return ReportFailure(context, L"writing " + *out, hr);
    }
    if (context.Json())
    {
        JsonWriter json;
        json.BeginObject().StringField(L"path", path).UnsignedField(L"bytes", size);
        if (out)
        {
            json.StringField(L"out", *out);
        }
        else
        {
            std::wstring encoded;
            if (const HRESULT hr = Base64(data, size, encoded); FAILED(hr))
                return ReportFailure(context, L"CryptBinaryToStringW", hr);
            json.StringField(L"base64", encoded);
        }
        PrintJson(context, json.EndObject());
    }
    else if (out)
    {
        context.out.WriteLine(L"Wrote " + std::to_wstring(size) + L" bytes of " + path + L" to " + *out);
    }
    else if (!context.out.WriteBytes(data, size))
    {
        return ReportFailure(context, L"writing to standard output", qs::HResultFromLastError());
    }
    return kExitSuccess;
}

int RunRead(CommandContext& context)
{
    const std::wstring path = Arg(context, 0);
    qs::UniqueBstr data;
    const int exitCode = CallFileOp(context, L"GetFileData(" + path + L")", [&](IFileOp& fileOp) {
        qs::UniqueBstr bstr;
        RETURN_IF_FAILED(MakeBstr(path, bstr));
        return fileOp.GetFileData(bstr.Get(), data.Put());
    });
    if (exitCode != kExitSuccess)
        return exitCode;
    // The BSTR carries raw bytes: its byte length is the file's length, odd or even.
    const DWORD size = data ? ::SysStringByteLen(data.Get()) : 0;
    return PrintFileData(context, path, reinterpret_cast<const BYTE*>(data.Get()), size);
}

// ---- compression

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

int SetCompression(CommandContext& context, const std::wstring& path, LONG state)
{
    return CallFileOp(context, L"SetCompression(" + path + L", " + std::to_wstring(state) + L")", [&](IFileOp& fileOp) {
        qs::UniqueBstr bstr;
        RETURN_IF_FAILED(MakeBstr(path, bstr));
        return fileOp.SetCompression(bstr.Get(), state);
    });
}

int RunCompression(CommandContext& context)
{
    const std::wstring path = Arg(context, 0);
    std::optional<LONG> requested;
    if (const auto name = context.args.Value(L"set"))
    {
        requested = CompressionFromName(*name);
        if (!requested)
            return ReportUsageError(context, L"--set takes none, default or lznt1");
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
        return ReportError(context, path + L" is still " + CompressionName(state) + L" after asking for " +
                                        CompressionName(*requested) + L": its volume does not compress files");
    if (context.Json())
    {
        JsonWriter json;
        json.BeginObject().StringField(L"path", path).IntegerField(L"state", state);
        json.StringField(L"compression", CompressionName(state));
        PrintJson(context, json.EndObject());
    }
    else
    {
        context.out.WriteLine(path + L": compression " + CompressionName(state) + L" (" + std::to_wstring(state) + L")");
    }
    return kExitSuccess;
}

// ---- the table entries

constexpr OptionSpec kDeleteOptions[] = {kJsonOption};
constexpr OptionSpec kCopyOptions[] = {{L"no-overwrite", L"", L"fail when <to> exists"}, kJsonOption};
constexpr OptionSpec kMoveOptions[] = {
    {L"replace", L"", L"replace an existing <to> (MOVEFILE_REPLACE_EXISTING)"},
    {L"copy-allowed", L"", L"copy and delete across volumes (MOVEFILE_COPY_ALLOWED)"},
    {L"write-through", L"", L"return once the move is on disk (MOVEFILE_WRITE_THROUGH)"},
    {L"delay-until-reboot", L"", L"act at the next restart; without <to>, delete (MOVEFILE_DELAY_UNTIL_REBOOT)"},
    {L"fail-if-not-trackable", L"", L"fail if link tracking cannot follow (MOVEFILE_FAIL_IF_NOT_TRACKABLE)"},
    kJsonOption,
};
constexpr OptionSpec kReadOptions[] = {{L"out", L"file", L"write the bytes to <file> instead of standard output"},
                                       kJsonOption};
constexpr OptionSpec kCompressionOptions[] = {{L"set", L"state", L"change the state first: none, default or lznt1"},
                                              kJsonOption};

const CommandRegistrar kDelete{{
    .name = L"delete",
    .summary = L"Delete one file (IFileOp::DeleteItem); folders are not deleted",
    .usage = L"<path>",
    .options = kDeleteOptions,
    .minPositional = 1,
    .maxPositional = 1,
    .run = &RunDelete,
}};

const CommandRegistrar kCopy{{
    .name = L"copy",
    .summary = L"Copy a file (IFileOp::CopyFile)",
    .usage = L"<from> <to>",
    .options = kCopyOptions,
    .minPositional = 2,
    .maxPositional = 2,
    .run = &RunCopy,
}};

const CommandRegistrar kMove{{
    .name = L"move",
    .summary = L"Move or rename a file (IFileOp::MoveFileEx)",
    .usage = L"<from> [<to>]",
    .options = kMoveOptions,
    .minPositional = 1,
    .maxPositional = 2,
    .run = &RunMove,
    .details = L"Each option adds one MOVEFILE_ flag; without options an existing <to> makes the move fail.",
}};

const CommandRegistrar kRead{{
    .name = L"read",
    .summary = L"Print the raw bytes of a file of at most 50 MiB (IFileOp::GetFileData)",
    .usage = L"<path>",
    .options = kReadOptions,
    .minPositional = 1,
    .maxPositional = 1,
    .run = &RunRead,
    .details = L"With --json and no --out, the bytes come as base64 in the \"base64\" member.",
}};

const CommandRegistrar kCompression{{
    .name = L"compression",
    .summary = L"Show, or change and show, the NTFS compression state of a file",
    .usage = L"<path>",
    .options = kCompressionOptions,
    .minPositional = 1,
    .maxPositional = 1,
    .run = &RunCompression,
    .details = L"States: none (0), default (1), lznt1 (2); NTFS reports a file compressed with the default\n"
               L"format as lznt1. On a volume that does not compress files every file is none, and asking\n"
               L"for another state fails.",
}};

} // namespace
} // namespace qsctl
