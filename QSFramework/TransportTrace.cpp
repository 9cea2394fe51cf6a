#include "QSFramework/TransportTrace.h"

#include <cstdarg>
#include <cwchar>
#include <new>
#include <vector>

namespace qs
{
namespace
{

// The process trace log. The module has no trace log yet, so the lines go nowhere for now.
class ProcessTrace final : public ITransportTrace
{
public:
    void Step(std::uint32_t, const wchar_t*, int, std::wstring_view) noexcept override {}
    void EntryExit(const wchar_t*, int, bool) noexcept override {}
};

} // namespace

ITransportTrace& ProcessTransportTrace() noexcept
{
    static ProcessTrace trace;
    return trace;
}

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
