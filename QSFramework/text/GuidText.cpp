#include "QSFramework/text/GuidText.h"

#include <objbase.h>

namespace qs
{

std::wstring GuidText(REFGUID guid)
{
    wchar_t text[40] = {};
    const int length = ::StringFromGUID2(guid, text, ARRAYSIZE(text));
    return length > 0 ? std::wstring(text, static_cast<std::size_t>(length - 1)) : std::wstring();
}

} // namespace qs
