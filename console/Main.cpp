// qsctl.exe: the command-line client of the QSState module.
#include <windows.h>
#include <objbase.h>

#include <cwchar>
#include <string>
#include <vector>

#include "console/core/Cli.h"
#include "console/core/ConsoleStream.h"
#include "console/core/UnixPaths.h"

namespace
{

// The module's classes live in single-threaded apartments, so qsctl calls them from one.
class ApartmentScope
{
public:
    ApartmentScope() noexcept : m_hr(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ApartmentScope(const ApartmentScope&) = delete;
    ApartmentScope& operator=(const ApartmentScope&) = delete;
    ~ApartmentScope()
    {
        if (SUCCEEDED(m_hr))
            ::CoUninitialize();
    }
    HRESULT Result() const noexcept { return m_hr; }

private:
    HRESULT m_hr;
};

bool LauncherWantsUnixPaths()
{
    wchar_t value[8] = {};
    const DWORD length = ::GetEnvironmentVariableW(qsctl::kUnixPathsVariable, value, 8);
    return length > 0 && length < 8 && std::wcscmp(value, L"1") == 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    qsctl::ConsoleStream out(STD_OUTPUT_HANDLE);
    qsctl::ConsoleStream err(STD_ERROR_HANDLE);
    std::vector<std::wstring> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (LauncherWantsUnixPaths())
        args = qsctl::ConvertUnixPathArguments(args);

    ApartmentScope apartment;
    if (FAILED(apartment.Result()))
    {
        err.WriteLine(L"qsctl: CoInitializeEx failed");
        return qsctl::kExitFailure;
    }
    return qsctl::RunQsctl(args, out, err);
}
