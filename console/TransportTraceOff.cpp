// qsctl keeps no trace log: the mailslot transport's diagnostic lines are dropped.
#include "QSFramework/TransportTrace.h"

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

ITransportTrace& ProcessTransportTrace() noexcept
{
    static DroppedLines sink;
    return sink;
}

} // namespace qs
