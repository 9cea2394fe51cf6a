#pragma once
// The module's eight creatable classes as every side knows them: CLSID, coclass name and ProgID,
// in registration order. The module's class table adds each one's factory and creator; qsctl
// lists and probes them. The CLSIDs come from the type library's header.
#include <windows.h>

#include <algorithm>
#include <span>
#include <string_view>

#include "QSState_h.h"

namespace qs
{

struct ModuleClass
{
    const CLSID* clsid;
    const wchar_t* coclass; // also names the registration: ProgID "QSState.<coclass>.1", "<coclass> Class"
    const wchar_t* progId;
};

inline constexpr ModuleClass kMD5BrowserClass{&CLSID_QSMD5Browser, L"QSMD5Browser", L"QSState.QSMD5Browser.1"};
inline constexpr ModuleClass kWebBrowserCleanerClass{&CLSID_QSWebBrowserCleaner, L"QSWebBrowserCleaner",
                                                     L"QSState.QSWebBrowserCleaner.1"};
inline constexpr ModuleClass kTempRecycleCleanClass{&CLSID_QSTempRecycleClean, L"QSTempRecycleClean",
                                                    L"QSState.QSTempRecycleClean.1"};
inline constexpr ModuleClass kFileShredderClass{&CLSID_QSFileShredder, L"QSFileShredder", L"QSState.QSFileShredder.1"};
inline constexpr ModuleClass kFileBrowserExClass{&CLSID_QSFileBrowserEx, L"QSFileBrowserEx",
                                                 L"QSState.QSFileBrowserEx.1"};
inline constexpr ModuleClass kFileOpClass{&CLSID_QSFileOp, L"QSFileOp", L"QSState.QSFileOp.1"};
inline constexpr ModuleClass kFileSetClass{&CLSID_QSFileSet, L"QSFileSet", L"QSState.QSFileSet.1"};
inline constexpr ModuleClass kFileSpaceReportsClass{&CLSID_QSFileSpaceReports, L"QSFileSpaceReports",
                                                    L"QSState.QSFileSpaceReports.1"};

// Registration order.
inline constexpr const ModuleClass* kModuleClasses[] = {
    &kMD5BrowserClass, &kWebBrowserCleanerClass, &kTempRecycleCleanClass, &kFileShredderClass, &kFileBrowserExClass,
    &kFileOpClass,     &kFileSetClass,           &kFileSpaceReportsClass,
};

constexpr std::span<const ModuleClass* const> ModuleClasses() noexcept { return kModuleClasses; }

// Registration writes each ProgID from the coclass name; the listed ProgIDs are the same text.
constexpr bool ProgIdFollowsCoclass(const ModuleClass& moduleClass) noexcept
{
    constexpr std::wstring_view prefix = L"QSState.";
    constexpr std::wstring_view suffix = L".1";
    const std::wstring_view progId = moduleClass.progId;
    const std::wstring_view coclass = moduleClass.coclass;
    return progId.size() == prefix.size() + coclass.size() + suffix.size() && progId.starts_with(prefix) &&
           progId.substr(prefix.size(), coclass.size()) == coclass && progId.ends_with(suffix);
}
static_assert(std::ranges::all_of(kModuleClasses, [](const ModuleClass* c) { return ProgIdFollowsCoclass(*c); }));

} // namespace qs
