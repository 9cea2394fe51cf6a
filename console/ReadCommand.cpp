// qsctl read: prints or saves the raw bytes of a file read through IFileOp::GetFileData.
#include <windows.h>
#include <wincrypt.h>

#include <optional>
#include <string>

#include "QSFramework/com/HResult.h"
#include "console/ComClient.h"
#include "console/FileOpCall.h"
#include "console/core/ConsoleStream.h"
#include "console/core/Report.h"

namespace qsctl
{
namespace
{

HRESULT WriteWholeFile(const std::wstring& path, const void* data, std::size_t size)
{
    qs::UniqueFile file(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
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
        // The front door reports a refused write of the output, for every command.
        return kExitFailure;
    }
    return kExitSuccess;
}

int RunRead(CommandContext& context)
{
    const std::wstring path = context.args.Positional()[0];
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

constexpr OptionSpec kOptions[] = {{L"out", L"file", L"write the bytes to <file> instead of standard output", true},
                                   kJsonOption};

const CommandRegistrar kRead{{
    .name = L"read",
    .summary = L"Print the raw bytes of a file of at most 50 MiB (IFileOp::GetFileData)",
    .usage = L"<path>",
    .options = kOptions,
    .minPositional = 1,
    .maxPositional = 1,
    .run = &RunRead,
    .details = L"With --json and no --out, the bytes come as base64 in the \"base64\" member.",
    .positionalsNameFiles = true,
}};

} // namespace
} // namespace qsctl
