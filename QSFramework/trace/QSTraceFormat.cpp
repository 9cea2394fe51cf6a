#include "QSFramework/trace/QSTraceFormat.h"

namespace qs
{
namespace
{

constexpr std::wstring_view kEllipsis = L"...";

// A decimal number with leading zeros up to `digits` characters ("%05u").
std::wstring ZeroPadded(std::uint64_t value, size_t digits)
{
    std::wstring text = std::to_wstring(value);
    if (text.size() < digits)
        text.insert(0, digits - text.size(), L'0');
    return text;
}

// A signed number as "%06d" shows it: the sign counts towards the width.
std::wstring ZeroPaddedSigned(long long value, size_t digits)
{
    if (value >= 0)
        return ZeroPadded(static_cast<std::uint64_t>(value), digits);
    const std::uint64_t magnitude = 0 - static_cast<std::uint64_t>(value);
    return L"-" + ZeroPadded(magnitude, digits > 1 ? digits - 1 : 0);
}

bool IsSeparator(wchar_t c) noexcept { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) noexcept { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// Length of the part of a fully qualified folder that is never created: "C:" or "\\server\share".
size_t RootLength(std::wstring_view folder)
{
    if (folder.size() >= 2 && IsDriveLetter(folder[0]) && folder[1] == L':')
        return 2;
    if (folder.size() >= 2 && IsSeparator(folder[0]) && IsSeparator(folder[1]))
    {
        // Skip the server and the share names.
        size_t position = 2;
        for (int part = 0; part < 2 && position <= folder.size(); ++part)
        {
            while (position < folder.size() && !IsSeparator(folder[position]))
                ++position;
            if (part == 0)
                ++position;
        }
        return position < folder.size() ? position : folder.size();
    }
    return 0;
}

} // namespace

std::wstring FitColumn(std::wstring_view text, size_t width)
{
    if (text.size() <= width)
    {
        std::wstring column(text);
        column.append(width - text.size(), L' ');
        return column;
    }
    if (width <= kEllipsis.size())
        return std::wstring(kEllipsis.substr(0, width));
    std::wstring column(text.substr(0, width - kEllipsis.size()));
    column.append(kEllipsis);
    return column;
}

std::wstring FormatTraceDate(const SYSTEMTIME& time)
{
    return ZeroPadded(time.wMonth, 2) + L'/' + ZeroPadded(time.wDay, 2) + L'/' + ZeroPadded(time.wYear, 2);
}

std::wstring FormatTraceTime(const SYSTEMTIME& time)
{
    return ZeroPadded(time.wHour, 2) + L':' + ZeroPadded(time.wMinute, 2) + L':' + ZeroPadded(time.wSecond, 2) + L'.' +
           ZeroPadded(time.wMilliseconds, 3);
}

std::wstring FormatTraceRecord(const TraceRecordFields& fields)
{
    std::wstring record;
    record.reserve(256 + fields.text.size());
    record += FormatTraceDate(fields.localTime);
    record += L' ';
    record += FormatTraceTime(fields.localTime);
    record += L' ';
    record += fields.computerName;
    record += L' ';
    record += FitColumn(fields.userName, kTraceNameColumnWidth);
    record += L' ';
    record += FitColumn(fields.processName, kTraceNameColumnWidth);
    record += L' ';
    record += FitColumn(fields.component, kTraceNameColumnWidth);
    record += L' ';
    record += ZeroPaddedSigned(static_cast<int>(fields.processId), 5);
    record += L' ';
    record += ZeroPadded(fields.threadId, 5);
    record += L' ';
    record += FitColumn(SourceBaseName(fields.sourceFile), kTraceSourceColumnWidth);
    record += L' ';
    record += ZeroPaddedSigned(fields.line, 6);
    record += L' ';
    if (fields.withFunctionName)
    {
        record += L'(';
        record += fields.functionName;
        record += L") ";
    }
    record += fields.text;
    // A long record loses the end of its text, never its line end.
    constexpr std::wstring_view lineEnd = L"\r\n";
    if (record.size() > kTraceRecordMaxChars - lineEnd.size())
        record.resize(kTraceRecordMaxChars - lineEnd.size());
    record += lineEnd;
    return record;
}

std::wstring_view SourceBaseName(std::wstring_view path)
{
    const size_t separator = path.find_last_of(L"\\/");
    if (separator != std::wstring_view::npos)
        path.remove_prefix(separator + 1);
    const size_t dot = path.rfind(L'.');
    if (dot != std::wstring_view::npos)
        path = path.substr(0, dot);
    return path;
}

std::string_view QualifiedFunctionName(std::string_view signature)
{
    // The name ends at the parameter list: the first "(" outside template arguments that does not
    // belong to "operator()". It starts after the last space before that, outside template arguments.
    constexpr std::string_view callOperator = "operator";
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < signature.size(); ++i)
    {
        const char c = signature[i];
        if (c == '<')
            ++depth;
        else if (c == '>' && depth > 0)
            --depth;
        else if (c == ' ' && depth == 0)
            start = i + 1;
        else if (c == '(' && depth == 0)
        {
            const std::string_view before = signature.substr(0, i);
            const bool isCallOperator = before.size() >= callOperator.size() &&
                                        before.substr(before.size() - callOperator.size()) == callOperator &&
                                        signature.substr(i, 2) == "()";
            if (!isCallOperator)
                return signature.substr(start, i - start);
            ++i;
        }
    }
    return signature.substr(start);
}

std::wstring ToUpperText(std::wstring_view text)
{
    std::wstring upper(text);
    if (!upper.empty())
        ::CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    return upper;
}

std::wstring WidenUtf8(std::string_view text)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int chars = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    if (chars <= 0)
        return std::wstring(text.begin(), text.end());
    std::wstring wide(static_cast<size_t>(chars), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), chars);
    return wide;
}

bool PassesModuleFilter(std::wstring_view moduleListUpper, std::wstring_view processNameUpper,
                        std::wstring_view sourcePath)
{
    if (moduleListUpper.empty())
        return true;
    if (sourcePath.empty())
        return false;
    const std::wstring sourceUpper = ToUpperText(sourcePath);
    if (moduleListUpper.find(SourceBaseName(sourceUpper)) != std::wstring_view::npos)
        return true;
    // An unknown process name would match every list, so it names nothing.
    return !processNameUpper.empty() && moduleListUpper.find(processNameUpper) != std::wstring_view::npos;
}

std::wstring TraceFilePath(std::wstring_view folder)
{
    std::wstring path(folder);
    path += L'\\';
    path += kTraceFileBaseName;
    path += kTraceFileExtension;
    return path;
}

std::wstring TraceRollOverPath(std::wstring_view folder, const SYSTEMTIME& lastWrite)
{
    std::wstring path(folder);
    path += L'\\';
    path += kTraceFileBaseName;
    path += L'_' + ZeroPadded(lastWrite.wYear, 4) + L'-' + ZeroPadded(lastWrite.wMonth, 2) + L'-' +
            ZeroPadded(lastWrite.wDay, 2) + L' ' + ZeroPadded(lastWrite.wHour, 2) + ZeroPadded(lastWrite.wMinute, 2) +
            ZeroPadded(lastWrite.wSecond, 2) + L' ' + ZeroPadded(lastWrite.wMilliseconds, 3);
    path += kTraceFileExtension;
    return path;
}

bool IsFullyQualifiedFolder(std::wstring_view folder)
{
    if (folder.size() >= 2 && IsDriveLetter(folder[0]) && folder[1] == L':')
        return folder.size() == 2 || IsSeparator(folder[2]);
    return folder.size() >= 3 && IsSeparator(folder[0]) && IsSeparator(folder[1]) && !IsSeparator(folder[2]);
}

std::vector<std::wstring> FolderChain(std::wstring_view folder)
{
    std::vector<std::wstring> chain;
    if (!IsFullyQualifiedFolder(folder))
        return chain;
    size_t position = RootLength(folder);
    while (position < folder.size())
    {
        while (position < folder.size() && IsSeparator(folder[position]))
            ++position;
        size_t end = position;
        while (end < folder.size() && !IsSeparator(folder[end]))
            ++end;
        if (end > position)
            chain.emplace_back(folder.substr(0, end));
        position = end;
    }
    return chain;
}

} // namespace qs
