#include "QSFramework/com/ModulePath.h"

#include "QSFramework/com/HResult.h"

namespace qs
{

HMODULE CodeModule() noexcept
{
    HMODULE self = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&CodeModule), &self);
    return self;
}

HRESULT ModuleFilePath(HMODULE module, std::wstring& path) noexcept
{
    return GuardedCall([&]() -> HRESULT {
        std::wstring buffer(MAX_PATH, L'\0');
        for (;;)
        {
            const DWORD length = ::GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
            RETURN_LAST_ERROR_IF(length == 0);
            if (length < buffer.size())
            {
                buffer.resize(length);
                path = std::move(buffer);
                return S_OK;
            }
            buffer.resize(buffer.size() * 2);
        }
    });
}

} // namespace qs
