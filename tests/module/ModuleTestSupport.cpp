#include "ModuleTestSupport.h"

#include <cstdlib>
#include <stdexcept>

namespace qstest
{
namespace
{

using qs::FactoryKind;

constexpr ClassCase kClassCases[] = {
    {L"QSMD5Browser", L"{E7FCDC85-3A55-4C60-813F-4E9F9385BD40}", L"{4C3A064E-C867-47E2-B0A1-E39285B9028A}",
     kToolIidText, L"IZt2MD5Browser", FactoryKind::Singleton},
    {L"QSWebBrowserCleaner", L"{18EF8FA5-89B7-4380-8AED-D502AD575DB4}", L"{EFB7E3A0-2F3B-438F-86EF-2497AE33A2F7}",
     kToolIidText, L"IZt2WebBrowserCleaner", FactoryKind::Singleton},
    {L"QSTempRecycleClean", L"{0CE13451-A6D1-474D-B87D-612359451D15}", L"{2EA55567-5CF1-4EB8-9183-5B0E4C6043F8}",
     kToolIidText, L"ITempRecycleClean", FactoryKind::Ordinary},
    {L"QSFileShredder", L"{3BC188EE-446E-4FDA-B575-CA4ABA0C3EAE}", L"{6E7F6EEF-0B78-447F-94E8-20D68A2F3118}",
     kToolIidText, L"IZt2FileShredder", FactoryKind::Ordinary},
    {L"QSFileBrowserEx", L"{4083DD45-6214-4147-92C7-E5980F92BC0A}", L"{81B17307-7CAE-4F5F-BB26-9FCDE354DE2E}",
     kFileBrowserIidText, L"IFileBrowserEx", FactoryKind::Singleton},
    {L"QSFileOp", L"{B423869C-E29F-4C13-9C8F-328B32854A4E}", L"{40425F41-5EFC-4D3C-8331-76D67D22DA68}", nullptr,
     L"IFileOp", FactoryKind::Singleton},
    {L"QSFileSet", L"{3F4225C2-ABCA-442C-90B9-1207C0C343AA}", L"{27BD3C67-A230-40EA-8990-222657ED1EE6}", nullptr,
     L"IFileSet", FactoryKind::Singleton},
    {L"QSFileSpaceReports", L"{C8681099-BFB6-4E0D-85C2-ED30C9A8C154}", L"{C5D25F7B-6109-4111-9946-83814BD71D5D}",
     kFileReportsIidText, L"IFileSpaceReports", FactoryKind::Singleton},
};

std::string RequiredEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        throw std::runtime_error(std::string(name) + " is not set; run the tests through CTest (scripts/test)");
    return value;
}

} // namespace

std::span<const ClassCase> ClassCases() noexcept { return kClassCases; }

const ClassCase& CaseNamed(const wchar_t* name)
{
    for (const ClassCase& c : kClassCases)
        if (wcscmp(c.name, name) == 0)
            return c;
    throw std::invalid_argument("no class " + Narrow(name));
}

GUID GuidFromText(const wchar_t* text)
{
    GUID guid = {};
    if (FAILED(::CLSIDFromString(text, &guid)))
        throw std::invalid_argument("not a GUID: " + Narrow(text));
    return guid;
}

std::string Narrow(const std::wstring& text)
{
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), result.data(), size, nullptr,
                          nullptr);
    return result;
}

std::string Describe(const ClassCase& c) { return "class " + Narrow(c.name); }

HRESULT CreateFresh(const ClassCase& c, REFIID riid, void** ppv)
{
    const CLSID clsid = GuidFromText(c.clsid);
    for (const qs::ClassInfo& info : qs::ClassTable())
        if (*info.identity->clsid == clsid)
            return info.create(nullptr, riid, ppv);
    return CLASS_E_CLASSNOTAVAILABLE;
}

ULONG RefCount(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

qs::com_ptr<IUnknown> Identity(IUnknown* object)
{
    qs::com_ptr<IUnknown> identity;
    if (object)
        object->QueryInterface(IID_IUnknown, identity.PutVoid());
    return identity;
}

std::wstring WindowsPath(const std::string& unixPath)
{
    std::wstring path = L"Z:";
    for (const char ch : unixPath)
        path.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(ch)));
    return path;
}

std::wstring BuildTreePath(const wchar_t* relative)
{
    return WindowsPath(RequiredEnvironment("QS_BUILD_DIR")) + L"\\" + relative;
}

std::wstring SourceTreePath(const wchar_t* relative) { return WindowsPath(QS_SOURCE_DIR) + L"\\" + relative; }

std::wstring ModuleDllPath() { return BuildTreePath(L"module\\QSState.dll"); }

ModuleDll::ModuleDll(const std::wstring& path) : m_path(path), m_module(::LoadLibraryW(path.c_str()))
{
    if (!m_module)
        return;
    const auto resolve = [this](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(
            reinterpret_cast<void*>(::GetProcAddress(m_module.Get(), name)));
    };
    resolve(DllCanUnloadNow, "DllCanUnloadNow");
    resolve(DllGetClassObject, "DllGetClassObject");
    resolve(DllRegisterServer, "DllRegisterServer");
    resolve(DllUnregisterServer, "DllUnregisterServer");
}

PrivateModuleCopy::PrivateModuleCopy()
{
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    m_path = std::wstring(folder) + L"QSStateCopy" + std::to_wstring(::GetCurrentProcessId()) + L".dll";
    if (!::CopyFileW(ModuleDllPath().c_str(), m_path.c_str(), FALSE))
        m_path.clear();
}

PrivateModuleCopy::~PrivateModuleCopy()
{
    if (!m_path.empty())
        ::DeleteFileW(m_path.c_str());
}

} // namespace qstest
