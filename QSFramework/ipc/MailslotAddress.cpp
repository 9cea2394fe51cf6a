#include "QSFramework/ipc/MailslotAddress.h"

namespace qs
{
namespace
{

// Characters a Windows path gives a meaning to, or that no file or host name may hold.
bool IsReservedCharacter(wchar_t c) noexcept
{
    if (c < 0x20)
        return true;
    switch (c)
    {
    case L'\\':
    case L'/':
    case L':':
    case L'*':
    case L'?':
    case L'"':
    case L'<':
    case L'>':
    case L'|':
        return true;
    default:
        return false;
    }
}

bool HasReservedCharacter(std::wstring_view text) noexcept
{
    for (const wchar_t c : text)
    {
        if (IsReservedCharacter(c))
            return true;
    }
    return false;
}

// A component the platform trims or resolves: ".", "..", "...", "name.", "name ".
bool EndsInDotOrSpace(std::wstring_view text) noexcept
{
    return !text.empty() && (text.back() == L'.' || text.back() == L' ');
}

} // namespace

bool IsSafeComputerName(std::wstring_view computerName) noexcept
{
    if (computerName.empty() || computerName == L".")
        return true;
    return !HasReservedCharacter(computerName) && !EndsInDotOrSpace(computerName) && computerName.front() != L' ';
}

bool IsSafeMailslotName(std::wstring_view name) noexcept
{
    return !name.empty() && !HasReservedCharacter(name) && !EndsInDotOrSpace(name);
}

bool IsSafeMailslotAddress(std::wstring_view computerName, std::wstring_view name) noexcept
{
    return IsSafeComputerName(computerName) && IsSafeMailslotName(name);
}

} // namespace qs
