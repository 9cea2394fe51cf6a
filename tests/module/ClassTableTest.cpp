#include <gtest/gtest.h>

#include "module/ClassTable.h"
#include "module/Module.h"

namespace
{

TEST(ClassTable, EveryClassHasAFactoryAndAName)
{
    for (const qs::ClassInfo& info : qs::ClassTable())
    {
        SCOPED_TRACE(testing::Message() << "class " << static_cast<const void*>(info.name));
        EXPECT_NE(info.clsid, nullptr);
        EXPECT_NE(info.create, nullptr);
        ASSERT_NE(info.name, nullptr);
        EXPECT_NE(info.name[0], L'\0');
    }
    EXPECT_EQ(qs::ClassTable().size(), 8u);
}

} // namespace
