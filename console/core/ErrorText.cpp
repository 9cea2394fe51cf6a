#include "console/core/ErrorText.h"

#include <cwchar>
#include <cwctype>

#include "QSFramework/com/Handles.h"

namespace qsctl
{
namespace
{

struct KnownCode
{
    HRESULT hr;
    std::wstring_view text;
};

constexpr KnownCode kKnownCodes[] = {
    {E_NOTIMPL, L"Not implemented"},
    {E_NOINTERFACE, L"No such interface supported"},
    {E_POINTER, L"Invalid pointer"},
    {E_ABORT, L"Operation aborted"},
    {E_FAIL, L"Unspecified error"},
    {E_UNEXPECTED, L"Unexpected failure"},
    {E_ACCESSDENIED, L"Access denied"},
    {E_OUTOFMEMORY, L"Not enough memory"},
    {E_INVALIDARG, L"Invalid argument"},
    {CLASS_E_NOAGGREGATION, L"The class does not support aggregation"},
    {CLASS_E_CLASSNOTAVAILABLE, L"The module does not offer this class"},
    {REGDB_E_CLASSNOTREG, L"Class not registered"},
    {REGDB_E_READREGDB, L"Could not read the class registration"},
    {CO_E_NOTINITIALIZED, L"COM is not initialized on this thread"},
    {CO_E_DLLNOTFOUND, L"The module of the class was not found"},
    {CO_E_ERRORINDLL, L"The module of the class could not be loaded"},
    {TYPE_E_LIBNOTREGISTERED, L"Type library not registered"},
    {TYPE_E_ELEMENTNOTFOUND, L"Element not found in the type library"},
    {DISP_E_MEMBERNOTFOUND, L"Member not found"},
    {DISP_E_BADINDEX, L"Invalid index"},
};

std::wstring MessageFromSystem(DWORD id)
{
    qs::UniqueLocal buffer;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(flags, nullptr, id, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    buffer.Reset(text);
    if (length == 0 || !text)
        return {};
    std::wstring message(text, length);
    while (!message.empty() && std::iswspace(message.back()))
        message.pop_back();
    return message;
}

} // namespace

std::wstring FormatHex32(std::uint32_t value)
{
    wchar_t buffer[16];
    std::swprintf(buffer, 16, L"0x%08X", static_cast<unsigned>(value));
    return buffer;
}

std::wstring_view BuiltInHResultText(HRESULT hr)
{
    for (const KnownCode& known : kKnownCodes)
    {
        if (known.hr == hr)
            return known.text;
    }
    return {};
}

std::wstring SystemHResultText(HRESULT hr)
{
    std::wstring text = MessageFromSystem(static_cast<DWORD>(hr));
    if (text.empty() && HRESULT_FACILITY(hr) == FACILITY_WIN32)
        text = MessageFromSystem(HRESULT_CODE(hr));
    return text;
}

std::wstring DescribeHResult(HRESULT hr)
{
    std::wstring text = SystemHResultText(hr);
    if (text.empty())
        text = BuiltInHResultText(hr);
    if (text.empty())
        text = L"unknown error";
    return text;
}

std::wstring FormatFailure(std::wstring_view operation, HRESULT hr, std::wstring_view description)
{
    std::wstring message(operation);
    message += L" failed: ";
    message += FormatHResult(hr);
    if (!description.empty())
    {
        message += L' ';
        message += description;
    }
    return message;
}

} // namespace qsctl
