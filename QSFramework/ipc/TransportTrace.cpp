#include "QSFramework/ipc/TransportTrace.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <new>
#include <vector>

namespace qs
{
namespace
{

class DroppedLines final : public ITransportTrace
{
public:
    bool Enabled(std::uint32_t) noexcept override { return false; }
    void Step(std::uint32_t, const wchar_t*, int, std::wstring_view) noexcept override {}
    void EntryExit(const wchar_t*, int, bool) noexcept override {}
};

} // namespace

ITransportTrace& DroppedTransportTrace() noexcept
{
    static DroppedLines sink;
    return sink;
}

std::wstring FormatTraceTextV(const wchar_t* format, va_list args) noexcept
{
    try
    {
        std::vector<wchar_t> buffer(256);
        for (;;)
        {
            va_list attempt;
            va_copy(attempt, args);
            const int written = std::vswprintf(buffer.data(), buffer.size(), format, attempt);
            va_end(attempt);
            // A text that does not fit comes back as a negative count or, from some runtimes, as
            // the full length it needed.
            if (written >= 0 && static_cast<size_t>(written) < buffer.size())
                return std::wstring(buffer.data(), static_cast<size_t>(written));
            if (buffer.size() >= 65536)
                return {};
            buffer.resize(std::max(buffer.size() * 4, static_cast<size_t>(written) + 1));
        }
    }
    catch (const std::bad_alloc&)
    {
        return {};
    }
}

std::wstring FormatTraceText(const wchar_t* format, ...) noexcept
{
    va_list args;
    va_start(args, format);
    std::wstring text = FormatTraceTextV(format, args);
    va_end(args);
    return text;
}

} // namespace qs
