#include <gtest/gtest.h>

#include "ModuleTestSupport.h"
#include "module/ClassTable.h"

namespace
{

// The class table drives the class objects and registration; registration runs in its order.
TEST(ClassTable, ListsTheEightClassesInRegistrationOrderWithTheirFactoryKind)
{
    const auto table = qs::ClassTable();
    const auto expected = qstest::ClassCases();
    ASSERT_EQ(table.size(), expected.size());
    for (size_t index = 0; index < table.size(); ++index)
    {
        SCOPED_TRACE(qstest::Describe(expected[index]));
        ASSERT_NE(table[index].identity, nullptr);
        EXPECT_TRUE(*table[index].identity->clsid == qstest::GuidFromText(expected[index].clsid));
        EXPECT_STREQ(table[index].identity->coclass, expected[index].name);
        EXPECT_EQ(table[index].factory, expected[index].factory);
        EXPECT_NE(table[index].create, nullptr);
    }
}

} // namespace
