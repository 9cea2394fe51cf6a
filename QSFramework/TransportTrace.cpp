#include "QSFramework/TransportTrace.h"

#include <cstdarg>
#include <cwchar>
#include <new>
#include <vector>

namespace qs
{

std::wstring FormatTraceText(const wchar_t* format, ...) noexcept
{
    try
    {
        std::vector<wchar_t> buffer(256);
        for (;;)
        {
            va_list args;
            va_start(args, format);
            const int written = std::vswprintf(buffer.data(), buffer.size(), format, args);
            va_end(args);
            if (written >= 0)
                return std::wstring(buffer.data(), static_cast<size_t>(written));
            if (buffer.size() >= 65536)
                return {};
            buffer.resize(buffer.size() * 4);
        }
    }
    catch (const std::bad_alloc&)
    {
        return {};
    }
}

} // namespace qs
