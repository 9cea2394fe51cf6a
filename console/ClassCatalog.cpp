#include "console/ClassCatalog.h"

#include <oleauto.h>

#include "QSFramework/com/HResult.h"
#include "QSFramework/text/GuidText.h"
#include "QSState_h.h"
#include "console/ComClient.h"

namespace qsctl
{
namespace
{

constexpr QsClass kClasses[] = {
    {L"QSMD5Browser", L"QSState.QSMD5Browser.1", &CLSID_QSMD5Browser},
    {L"QSWebBrowserCleaner", L"QSState.QSWebBrowserCleaner.1", &CLSID_QSWebBrowserCleaner},
    {L"QSTempRecycleClean", L"QSState.QSTempRecycleClean.1", &CLSID_QSTempRecycleClean},
    {L"QSFileShredder", L"QSState.QSFileShredder.1", &CLSID_QSFileShredder},
    {L"QSFileBrowserEx", L"QSState.QSFileBrowserEx.1", &CLSID_QSFileBrowserEx},
    {L"QSFileOp", L"QSState.QSFileOp.1", &CLSID_QSFileOp},
    {L"QSFileSet", L"QSState.QSFileSet.1", &CLSID_QSFileSet},
    {L"QSFileSpaceReports", L"QSState.QSFileSpaceReports.1", &CLSID_QSFileSpaceReports},
};

// A string value of key, expanded when it is REG_EXPAND_SZ; empty when it is missing or not a
// string.
std::wstring ReadString(HKEY key, const wchar_t* name)
{
    const DWORD types = RRF_RT_REG_SZ;
    DWORD bytes = 0;
    if (::RegGetValueW(key, nullptr, name, types, nullptr, nullptr, &bytes) != ERROR_SUCCESS || bytes == 0)
        return {};
    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    if (::RegGetValueW(key, nullptr, name, types, nullptr, value.data(), &bytes) != ERROR_SUCCESS)
        return {};
    value.resize(bytes / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0')
        value.pop_back();
    return value;
}

HRESULT ReadDefaultInterfaceName(IDispatch& object, std::wstring& name)
{
    qs::com_ptr<ITypeInfo> info;
    RETURN_IF_FAILED(object.GetTypeInfo(0, LOCALE_USER_DEFAULT, info.Put()));
    qs::UniqueBstr text;
    RETURN_IF_FAILED(info->GetDocumentation(MEMBERID_NIL, text.Put(), nullptr, nullptr, nullptr));
    name.assign(text.Get() ? text.Get() : L"", text.Get() ? ::SysStringLen(text.Get()) : 0);
    return S_OK;
}

} // namespace

std::span<const QsClass> QsClasses() { return kClasses; }

ClassRegistration ReadClassRegistration(const CLSID& clsid)
{
    ClassRegistration registration;
    const std::wstring path = L"CLSID\\" + qs::GuidText(clsid) + L"\\InprocServer32";
    qs::UniqueRegKey key;
    const LSTATUS status = ::RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, key.Put());
    registration.hr = qs::HResultFromWin32(static_cast<DWORD>(status));
    if (status != ERROR_SUCCESS)
        return registration;
    registration.modulePath = ReadString(key.Get(), nullptr);
    registration.threadingModel = ReadString(key.Get(), L"ThreadingModel");
    return registration;
}

ClassProbe ProbeClass(const QsClass& qsClass)
{
    ClassProbe probe;
    CLSID fromProgId{};
    probe.progIdHr = ::CLSIDFromProgID(std::wstring(qsClass.progId).c_str(), &fromProgId);
    probe.progIdMatches = SUCCEEDED(probe.progIdHr) && ::IsEqualCLSID(fromProgId, *qsClass.clsid);
    probe.registration = ReadClassRegistration(*qsClass.clsid);
    qs::com_ptr<IDispatch> object;
    probe.createHr = CreateQsObject(*qsClass.clsid, object);
    if (SUCCEEDED(probe.createHr))
        probe.typeInfoHr = ReadDefaultInterfaceName(*object.Get(), probe.defaultInterface);
    return probe;
}

} // namespace qsctl
