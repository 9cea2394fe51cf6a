#pragma once
// What the module tests share: the eight classes as a client knows them, the module file of the
// build tree with its four entry points, and helpers for reference counts and paths.
#include <windows.h>
#include <objbase.h>

#include <span>
#include <string>

#include <gtest/gtest.h>

#include "QSFramework/com/ComPtr.h"
#include "QSFramework/com/Handles.h"
#include "module/ClassTable.h"

namespace qstest
{

constexpr wchar_t kAppIdText[] = L"{89601CD4-152F-43B8-8E33-2368E8E01C10}";
constexpr wchar_t kLibIdText[] = L"{D09F9004-C25C-4879-B375-058063BAD97A}";
constexpr wchar_t kToolIidText[] = L"{0DE62A1F-FA72-49D6-9139-616397B6402B}";
constexpr wchar_t kFileBrowserIidText[] = L"{D1F93BBF-EDE1-4438-9587-035DF7443993}";
constexpr wchar_t kFileReportsIidText[] = L"{B7EC59EC-AAF8-496B-BB66-2AE2885B0CDB}";

// One creatable class as its clients see it. GUIDs are written out as text so that a wrong GUID
// in the type library description shows up here.
struct ClassCase
{
    const wchar_t* name; // coclass: ProgIDs "QSState.<name>.1" and "QSState.<name>"
    const wchar_t* clsid;
    const wchar_t* iid;     // default interface
    const wchar_t* baseIid; // the interface the default one extends, nullptr for IDispatch
    const wchar_t* interfaceName;
    qs::FactoryKind factory;
};

std::span<const ClassCase> ClassCases() noexcept;
const ClassCase& CaseNamed(const wchar_t* name);

GUID GuidFromText(const wchar_t* text);
std::string Narrow(const std::wstring& text);

// For SCOPED_TRACE: "class QSFileShredder".
std::string Describe(const ClassCase& c);

// A fresh object of the class, made by the class itself rather than through its class object,
// so a singleton's shared state does not leak from one test into another.
HRESULT CreateFresh(const ClassCase& c, REFIID riid, void** ppv);

// The reference count an object reports, read by an AddRef/Release pair.
ULONG RefCount(IUnknown* object);

// The COM identity of an interface pointer.
qs::com_ptr<IUnknown> Identity(IUnknown* object);

// A Unix path of the build or source tree as Wine's Z: drive shows it.
std::wstring WindowsPath(const std::string& unixPath);
// <build tree>\relative, from QS_BUILD_DIR that CTest sets.
std::wstring BuildTreePath(const wchar_t* relative);
// <source tree>\relative.
std::wstring SourceTreePath(const wchar_t* relative);
// The built QSState.dll, the one registered in the test prefix.
std::wstring ModuleDllPath();

// QSState.dll loaded into the test process, with its exported entry points.
class ModuleDll
{
public:
    explicit ModuleDll(const std::wstring& path);

    bool Loaded() const noexcept { return m_module.IsValid(); }
    const std::wstring& Path() const noexcept { return m_path; }

    HRESULT(STDAPICALLTYPE* DllCanUnloadNow)() = nullptr;
    HRESULT(STDAPICALLTYPE* DllGetClassObject)(REFCLSID, REFIID, void**) = nullptr;
    HRESULT(STDAPICALLTYPE* DllRegisterServer)() = nullptr;
    HRESULT(STDAPICALLTYPE* DllUnregisterServer)() = nullptr;

private:
    std::wstring m_path;
    qs::UniqueLibrary m_module;
};

// A copy of QSState.dll under a name of its own, so its module state (lock count, class objects,
// singletons) starts fresh whatever else this process has loaded. Removed again at the end.
class PrivateModuleCopy
{
public:
    PrivateModuleCopy();
    ~PrivateModuleCopy();
    PrivateModuleCopy(const PrivateModuleCopy&) = delete;
    PrivateModuleCopy& operator=(const PrivateModuleCopy&) = delete;

    const std::wstring& Path() const noexcept { return m_path; }

private:
    std::wstring m_path;
};

} // namespace qstest
