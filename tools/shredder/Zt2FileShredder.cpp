#include "tools/shredder/Zt2FileShredder.h"

#include <memory>

#include "tools/shredder/ShredRun.h"

STDMETHODIMP CZt2FileShredder::Fix(BSTR serialized_advice, LONG op_priority) noexcept
{
    return qs::MemberCall([&]() -> HRESULT {
        auto paths = qs::ParseShredList(serialized_advice);
        if (paths.empty())
            return E_INVALIDARG;
        return Run().Start(op_priority, qs::kFixing, std::make_unique<qs::CShredRun>(std::move(paths)));
    });
}
