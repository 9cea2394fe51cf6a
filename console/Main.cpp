// qsctl.exe: the command-line client of the QSState module.
#include <windows.h>
#include <objbase.h>

#include <cwchar>
#include <optional>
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

std::wstring CurrentFolder()
{
    std::wstring folder(MAX_PATH, L'\0');
    for (;;)
    {
        const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
        if (length < folder.size())
        {
            folder.resize(length);
            return folder;
        }
        folder.resize(length);
    }
}

// The launcher's Unix names, as the Windows paths of exactly those files.
qsctl::FileNameTranslator UnixFileNames()
{
    return [folder = CurrentFolder()](std::wstring& argument) -> std::optional<std::wstring> {
        qsctl::FileArgument converted = qsctl::UnixFileArgumentToWindows(argument, folder);
        if (!converted.problem.empty())
            return converted.problem;
        argument = std::move(converted.path);
        return std::nullopt;
    };
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    qsctl::ConsoleStream out(STD_OUTPUT_HANDLE);
    qsctl::ConsoleStream err(STD_ERROR_HANDLE);
    const std::vector<std::wstring> args(argv + (argc > 0 ? 1 : 0), argv + argc);

    ApartmentScope apartment;
    if (FAILED(apartment.Result()))
    {
        err.WriteLine(L"qsctl: CoInitializeEx failed");
        return qsctl::kExitFailure;
    }
    return qsctl::RunQsctl(args, out, err, LauncherWantsUnixPaths() ? UnixFileNames() : qsctl::FileNameTranslator());
}
