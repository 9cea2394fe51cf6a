#include "console/ComClient.h"

namespace qsctl
{

std::wstring GuidText(const GUID& guid)
{
    wchar_t buffer[40] = {};
    const int length = ::StringFromGUID2(guid, buffer, 40);
    return length > 0 ? std::wstring(buffer, static_cast<std::size_t>(length - 1)) : std::wstring();
}

} // namespace qsctl
