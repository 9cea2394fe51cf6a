#include "module/ClassTable.h"

#include <iterator>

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
    {&kMD5BrowserClass, FactoryKind::Singleton, &CZt2MD5Browser::CreateInstance},
    {&kWebBrowserCleanerClass, FactoryKind::Singleton, &CZt2WebBrowserCleaner::CreateInstance},
    {&kTempRecycleCleanClass, FactoryKind::Ordinary, &CTempRecycleClean::CreateInstance},
    {&kFileShredderClass, FactoryKind::Ordinary, &CZt2FileShredder::CreateInstance},
    {&kFileBrowserExClass, FactoryKind::Singleton, &CQSFileBrowserEx::CreateInstance},
    {&kFileOpClass, FactoryKind::Singleton, &CQSFileOp::CreateInstance},
    {&kFileSetClass, FactoryKind::Singleton, &CQSFileSet::CreateInstance},
    {&kFileSpaceReportsClass, FactoryKind::Singleton, &CQSFileSpaceReports::CreateInstance},
};

// Every class of the shared list, in its order, and no other.
constexpr bool FollowsTheSharedList() noexcept
{
    if (std::size(kClasses) != ModuleClasses().size())
        return false;
    for (size_t index = 0; index < std::size(kClasses); ++index)
        if (kClasses[index].identity != ModuleClasses()[index])
            return false;
    return true;
}
static_assert(FollowsTheSharedList());

} // namespace

std::span<const ClassInfo> ClassTable() noexcept { return kClasses; }

} // namespace qs
