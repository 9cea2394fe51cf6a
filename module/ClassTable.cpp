#include "module/ClassTable.h"

#include "QSState_h.h"
#include "browse/QSFileBrowserEx.h"
#include "browse/QSFileOp.h"
#include "browse/QSFileSet.h"
#include "browse/QSFileSpaceReports.h"
#include "tools/browsers/Zt2WebBrowserCleaner.h"
#include "tools/duplicates/Zt2MD5Browser.h"
#include "tools/shredder/Zt2FileShredder.h"
#include "tools/temprecycle/TempRecycleClean.h"

namespace qs
{
namespace
{

// Registration order. The two tools whose clients each want their own run state get a fresh
// object per request; every other class is shared by all clients of the process.
constexpr ClassInfo kClasses[] = {
    {&CLSID_QSMD5Browser, L"QSMD5Browser", FactoryKind::Singleton, &CZt2MD5Browser::CreateInstance},
    {&CLSID_QSWebBrowserCleaner, L"QSWebBrowserCleaner", FactoryKind::Singleton, &CZt2WebBrowserCleaner::CreateInstance},
    {&CLSID_QSTempRecycleClean, L"QSTempRecycleClean", FactoryKind::Ordinary, &CTempRecycleClean::CreateInstance},
    {&CLSID_QSFileShredder, L"QSFileShredder", FactoryKind::Ordinary, &CZt2FileShredder::CreateInstance},
    {&CLSID_QSFileBrowserEx, L"QSFileBrowserEx", FactoryKind::Singleton, &CQSFileBrowserEx::CreateInstance},
    {&CLSID_QSFileOp, L"QSFileOp", FactoryKind::Singleton, &CQSFileOp::CreateInstance},
    {&CLSID_QSFileSet, L"QSFileSet", FactoryKind::Singleton, &CQSFileSet::CreateInstance},
    {&CLSID_QSFileSpaceReports, L"QSFileSpaceReports", FactoryKind::Singleton, &CQSFileSpaceReports::CreateInstance},
};

} // namespace

std::span<const ClassInfo> ClassTable() noexcept { return kClasses; }

} // namespace qs
