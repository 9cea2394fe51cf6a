#include <gtest/gtest.h>

#include "QSFramework/ipc/Notifications.h"
#include "support/TransportTestSupport.h"

namespace
{

using qs::ByteBuffer;
using qstest::Bytes;

TEST(NotificationPayloads, ExactBytes)
{
    struct Case
    {
        const char* what;
        ByteBuffer built;
        ByteBuffer expected;
    } cases[] = {
        {"status", qs::MakeStatusPayload(2000, 13), ByteBuffer{0xD0, 0x07, 0, 0, 13, 0, 0, 0}},
        {"status carrying an HRESULT", qs::MakeStatusPayload(2002, 0x80070005u),
         ByteBuffer{0xD2, 0x07, 0, 0, 0x05, 0x00, 0x07, 0x80}},
        {"text", qs::MakeTextPayload(2006, 66, L"Ab"),
         ByteBuffer{0xD6, 0x07, 0, 0, 66, 0, 0, 0, 2, 0, 0, 0, 'A', 0, 'b', 0}},
        {"text beyond Latin-1", qs::MakeTextPayload(2005, 100, L"\u20AC"),
         ByteBuffer{0xD5, 0x07, 0, 0, 100, 0, 0, 0, 1, 0, 0, 0, 0xAC, 0x20}},
        {"empty text", qs::MakeTextPayload(2005, 0, L""), ByteBuffer{0xD5, 0x07, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"text with a double percentage", qs::MakeTextWithPercentagePayload(2001, L"x", 100.0),
         ByteBuffer{0xD1, 0x07, 0, 0, 1, 0, 0, 0, 'x', 0, 0, 0, 0, 0, 0, 0, 0x59, 0x40}},
        {"browser analysis step", qs::MakeBrowserAnalyzeStepPayload(50, -2147024891, L"S-1"),
         Bytes().U32(2004).U32(50).U32(0x80070005u).U32(0).U32(3).Utf16(L"S-1")},
        {"browser cleaning step", qs::MakeBrowserCleanStepPayload(75, 0, 0x02, 0x8, L"S-1-5"),
         Bytes().U32(2003).U32(75).U32(0).U32(2).U32(8).U32(5).Utf16(L"S-1-5")},
        {"set started", qs::MakeSetPayload(2100, L"{id}"), Bytes().U32(2100).U32(4).Utf16(L"{id}")},
        {"set progress", qs::MakeSetProgressPayload(L"{id}", 0.1), Bytes().U32(2102).U32(4).Utf16(L"{id}").F64(0.1)},
        {"set error", qs::MakeSetErrorPayload(L"{id}", static_cast<std::int32_t>(0x80070002u)),
         Bytes().U32(2103).U32(4).Utf16(L"{id}").U32(0x80070002u)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.built, c.expected);
    }
}

} // namespace
