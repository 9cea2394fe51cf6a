#pragma once
// A tool's or report job's subscriber list, reached through the Subscribe and UnSubscribe members
// of its COM interface, for a RunReceiver to put its mailslot on.
#include <windows.h>
#include <oleauto.h>

#include <string>
#include <string_view>

#include "QSFramework/com/Handles.h"
#include "console/core/RunReceiver.h"

namespace qsctl
{

// Interface: any interface of the module with Subscribe(computer_name, connection_id) and
// UnSubscribe(computer_name, connection_id).
template <typename Interface>
class ToolSubscription final : public ISubscriptionTarget
{
public:
    ToolSubscription(Interface& tool, std::wstring_view interfaceName) noexcept
        : m_tool(tool), m_interfaceName(interfaceName)
    {
    }

    std::wstring_view InterfaceName() const override { return m_interfaceName; }
    HRESULT Subscribe(const std::wstring& connectionId) override { return Call(&Interface::Subscribe, connectionId); }
    HRESULT Unsubscribe(const std::wstring& connectionId) override
    {
        return Call(&Interface::UnSubscribe, connectionId);
    }

private:
    HRESULT Call(HRESULT (STDMETHODCALLTYPE Interface::*member)(BSTR, BSTR), const std::wstring& connectionId)
    {
        // An empty computer name is this computer.
        qs::UniqueBstr computer(::SysAllocString(L""));
        qs::UniqueBstr connection(::SysAllocStringLen(connectionId.data(), static_cast<UINT>(connectionId.size())));
        if (!computer || !connection)
            return E_OUTOFMEMORY;
        return (m_tool.*member)(computer.Get(), connection.Get());
    }

    Interface& m_tool;
    std::wstring_view m_interfaceName;
};

} // namespace qsctl
