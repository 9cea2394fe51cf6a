#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>

#include "console/core/ErrorText.h"

namespace
{

std::wstring Lower(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

TEST(ErrorText, HResultInHex)
{
    EXPECT_EQ(qsctl::FormatHResult(S_OK), L"0x00000000");
    EXPECT_EQ(qsctl::FormatHResult(E_NOTIMPL), L"0x80004001");
    EXPECT_EQ(qsctl::FormatHResult(HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION)), L"0x80070020");
}

TEST(ErrorText, CommonComCodesHaveATextEvenWithoutTheSystem)
{
    for (const HRESULT hr : {E_NOTIMPL, CLASS_E_CLASSNOTAVAILABLE, REGDB_E_CLASSNOTREG, E_NOINTERFACE, E_POINTER,
                             E_FAIL, CLASS_E_NOAGGREGATION, CO_E_NOTINITIALIZED, TYPE_E_LIBNOTREGISTERED})
    {
        SCOPED_TRACE(testing::Message() << std::hex << static_cast<unsigned>(hr));
        EXPECT_FALSE(qsctl::BuiltInHResultText(hr).empty());
    }
    EXPECT_TRUE(qsctl::BuiltInHResultText(S_OK).empty());
    EXPECT_TRUE(qsctl::BuiltInHResultText(static_cast<HRESULT>(0x8FFF1234)).empty());
}

struct DescribeCase
{
    HRESULT hr;
    const wchar_t* part; // expected in the lower-cased text
};

TEST(ErrorText, DescribeUsesSystemTextThenBuiltInThenUnknown)
{
    const DescribeCase cases[] = {
        {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), L"file"},
        {HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), L"denied"},
        {E_NOTIMPL, L"implemented"},
        {REGDB_E_CLASSNOTREG, L"registered"},
        {static_cast<HRESULT>(0x8FFF1234), L"unknown error"},
    };
    for (const DescribeCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << static_cast<unsigned>(c.hr));
        const std::wstring text = qsctl::DescribeHResult(c.hr);
        EXPECT_NE(Lower(text).find(c.part), std::wstring::npos) << testing::PrintToString(text);
        EXPECT_FALSE(text.ends_with(L"\n")) << "line breaks are trimmed";
    }
}

TEST(ErrorText, FailureLineNamesOperationCodeAndText)
{
    EXPECT_EQ(qsctl::FormatFailure(L"IFileOp::DeleteItem", E_NOTIMPL, L"Not implemented"),
              L"IFileOp::DeleteItem failed: 0x80004001 Not implemented");
    EXPECT_EQ(qsctl::FormatFailure(L"CopyFile", HRESULT_FROM_WIN32(ERROR_FILE_EXISTS), L""),
              L"CopyFile failed: 0x80070050");
}

} // namespace
