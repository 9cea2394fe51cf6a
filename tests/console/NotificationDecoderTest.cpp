#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "console/core/NotificationDecoder.h"
#include "console/core/NotificationFormat.h"
#include "support/TransportTestSupport.h"

namespace
{

using qs::ByteBuffer;
using qs::DecodeStatus;
using qs::Notification;
using qs::NotificationKind;
using qstest::Bytes;

std::string Narrow(const std::wstring& text)
{
    std::string narrow;
    for (wchar_t c : text)
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

struct DecodeCase
{
    const char* what;
    ByteBuffer payload;
    Notification expected;
    const wchar_t* line;
    const wchar_t* json;
};

Notification Expect(std::uint32_t code, NotificationKind kind, std::uint32_t value, double percentage = 0.0,
                    std::int32_t result = 0, std::uint32_t method = 0, std::uint32_t browser = 0,
                    std::wstring text = L"")
{
    return Notification{code, kind, value, percentage, result, method, browser, std::move(text)};
}

TEST(NotificationDecoder, EveryCode)
{
    const wchar_t* sid = L"S-1-5-21-7";
    const wchar_t* set = L"{6B29FC40-CA47-1067-B31D-00DD010662DA}";
    const DecodeCase cases[] = {
        {"2000 shredding started", Bytes().U32(2000).U32(13), Expect(2000, NotificationKind::Status, 13),
         L"[2000] shredder: shredding started (13)",
         LR"({"code":2000,"kind":"status","value":13,"tool":"shredder","event":"shredding started"})"},
        {"2000 first event", Bytes().U32(2000).U32(1), Expect(2000, NotificationKind::Status, 1),
         L"[2000] duplicate finder: pass started (1)",
         LR"({"code":2000,"kind":"status","value":1,"tool":"duplicate finder","event":"pass started"})"},
        {"2000 temp/recycle run finished", Bytes().U32(2000).U32(12), Expect(2000, NotificationKind::Status, 12),
         L"[2000] temp/recycle cleaner: run finished (12)",
         LR"({"code":2000,"kind":"status","value":12,"tool":"temp/recycle cleaner","event":"run finished"})"},
        {"2000 browser analysis stopped", Bytes().U32(2000).U32(8), Expect(2000, NotificationKind::Status, 8),
         L"[2000] browser cleaner: analysis stopped (8)",
         LR"({"code":2000,"kind":"status","value":8,"tool":"browser cleaner","event":"analysis stopped"})"},
        {"2000 unknown event", Bytes().U32(2000).U32(16), Expect(2000, NotificationKind::Status, 16),
         L"[2000] status 16 (unknown event)", LR"({"code":2000,"kind":"status","value":16})"},
        {"2001", Bytes().U32(2001).U32(11).Utf16(L"Scanning C:").F64(42.5),
         Expect(2001, NotificationKind::TextWithPercentage, 0, 42.5, 0, 0, 0, L"Scanning C:"),
         L"[2001] duplicate finder 42.50%: Scanning C:",
         LR"({"code":2001,"kind":"progress","tool":"duplicate finder","percent":42.5,"text":"Scanning C:"})"},
        {"2002", Bytes().U32(2002).U32(0x8007000Eu),
         Expect(2002, NotificationKind::RunFailed, 0x8007000Eu, 0.0, static_cast<std::int32_t>(0x8007000Eu)),
         L"[2002] duplicate finder run failed: 0x8007000E",
         LR"({"code":2002,"kind":"run_failed","tool":"duplicate finder","hresult":"0x8007000E"})"},
        {"2003", Bytes().U32(2003).U32(60).U32(0x80070005u).U32(0x04).U32(0x2).U32(10).Utf16(sid),
         Expect(2003, NotificationKind::BrowserStep, 60, 0.0, static_cast<std::int32_t>(0x80070005u), 4, 2, sid),
         L"[2003] browser cleaning step 60%: result 0x80070005, method 0x00000004, browser 0x00000002, user "
         L"S-1-5-21-7",
         LR"({"code":2003,"kind":"browser_step","pass":"cleaning","percent":60,"result":-2147024891,"method":4,"browser":2,"sid":"S-1-5-21-7"})"},
        {"2004", Bytes().U32(2004).U32(25).U32(0).U32(0).U32(10).Utf16(sid),
         Expect(2004, NotificationKind::BrowserStep, 25, 0.0, 0, 0, 0, sid),
         L"[2004] browser analysis step 25%: result 0x00000000, user S-1-5-21-7",
         LR"({"code":2004,"kind":"browser_step","pass":"analysis","percent":25,"result":0,"sid":"S-1-5-21-7"})"},
        {"2005", Bytes().U32(2005).U32(100).U32(5).Utf16(L"Done "),
         Expect(2005, NotificationKind::Text, 100, 0.0, 0, 0, 0, L"Done "), L"[2005] temp/recycle cleaner 100%: Done ",
         LR"({"code":2005,"kind":"progress","tool":"temp/recycle cleaner","percent":100,"text":"Done "})"},
        {"2006", Bytes().U32(2006).U32(33).U32(0).Utf16(L""), Expect(2006, NotificationKind::Text, 33),
         L"[2006] shredder 33%: ", LR"({"code":2006,"kind":"progress","tool":"shredder","percent":33,"text":""})"},
        {"2100", Bytes().U32(2100).U32(38).Utf16(set), Expect(2100, NotificationKind::SetEvent, 0, 0.0, 0, 0, 0, set),
         L"[2100] report set {6B29FC40-CA47-1067-B31D-00DD010662DA}: scan started",
         LR"({"code":2100,"kind":"set","set_id":"{6B29FC40-CA47-1067-B31D-00DD010662DA}","event":"scan started"})"},
        {"2101", Bytes().U32(2101).U32(1).Utf16(L"s"), Expect(2101, NotificationKind::SetEvent, 0, 0.0, 0, 0, 0, L"s"),
         L"[2101] report set s: scan completed",
         LR"({"code":2101,"kind":"set","set_id":"s","event":"scan completed"})"},
        {"2102", Bytes().U32(2102).U32(1).Utf16(L"s").F64(0.1),
         Expect(2102, NotificationKind::SetProgress, 0, 0.1, 0, 0, 0, L"s"), L"[2102] report set s: progress 0.10%",
         LR"({"code":2102,"kind":"set_progress","set_id":"s","percent":0.1})"},
        {"2103", Bytes().U32(2103).U32(1).Utf16(L"s").U32(0x80070002u),
         Expect(2103, NotificationKind::SetError, 0, 0.0, static_cast<std::int32_t>(0x80070002u), 0, 0, L"s"),
         L"[2103] report set s: error 0x80070002",
         LR"({"code":2103,"kind":"set_error","set_id":"s","hresult":"0x80070002"})"},
        {"2104", Bytes().U32(2104).U32(0), Expect(2104, NotificationKind::SetEvent, 0),
         L"[2104] report set : scan stopped", LR"({"code":2104,"kind":"set","set_id":"","event":"scan stopped"})"},
    };
    for (const DecodeCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Notification n;
        ASSERT_EQ(qs::DecodeNotification(c.payload, n), DecodeStatus::Decoded);
        EXPECT_EQ(n.code, c.expected.code);
        EXPECT_EQ(n.kind, c.expected.kind);
        EXPECT_EQ(n.value, c.expected.value);
        EXPECT_EQ(n.percentage, c.expected.percentage);
        EXPECT_EQ(n.result, c.expected.result);
        EXPECT_EQ(n.method, c.expected.method);
        EXPECT_EQ(n.browser, c.expected.browser);
        EXPECT_EQ(n.text, c.expected.text);
        EXPECT_EQ(Narrow(qs::FormatNotificationLine(n)), Narrow(c.line));
        EXPECT_EQ(Narrow(qs::FormatNotificationJson(n)), Narrow(c.json));
    }
}

TEST(NotificationDecoder, EveryStatusEventHasAName)
{
    for (std::uint32_t value = 1; value <= 15; ++value)
    {
        SCOPED_TRACE(testing::Message() << "value " << value);
        const auto event = qs::DescribeStatusEvent(value);
        ASSERT_TRUE(event.has_value());
        EXPECT_NE(event->tool[0], L'\0');
        EXPECT_NE(event->event[0], L'\0');
    }
    EXPECT_FALSE(qs::DescribeStatusEvent(0).has_value());
    EXPECT_FALSE(qs::DescribeStatusEvent(16).has_value());
}

TEST(NotificationDecoder, RejectsMalformedAndUnknownPayloads)
{
    struct Case
    {
        const char* what;
        ByteBuffer payload;
        DecodeStatus status;
        std::uint32_t code;
        const wchar_t* line;
        const wchar_t* json;
    } cases[] = {
        {"empty",
         {},
         DecodeStatus::Malformed,
         0,
         L"[?] malformed payload of 0 bytes",
         LR"({"error":"malformed","size":0})"},
        {"shorter than a code", Bytes().Raw({0xD0, 0x07, 0}), DecodeStatus::Malformed, 0,
         L"[?] malformed payload of 3 bytes", LR"({"error":"malformed","size":3})"},
        {"status without value", Bytes().U32(2000), DecodeStatus::Malformed, 2000,
         L"[2000] malformed payload of 4 bytes", LR"({"code":2000,"error":"malformed","size":4})"},
        {"status one byte short", Bytes().U32(2000).Raw({1, 0, 0}), DecodeStatus::Malformed, 2000,
         L"[2000] malformed payload of 7 bytes", LR"({"code":2000,"error":"malformed","size":7})"},
        {"status with a byte left over", Bytes().U32(2000).U32(1).Raw({0}), DecodeStatus::Malformed, 2000,
         L"[2000] malformed payload of 9 bytes", LR"({"code":2000,"error":"malformed","size":9})"},
        {"text longer than the payload", Bytes().U32(2006).U32(1).U32(3).Utf16(L"ab"), DecodeStatus::Malformed, 2006,
         L"[2006] malformed payload of 16 bytes", LR"({"code":2006,"error":"malformed","size":16})"},
        {"text of 0xFFFFFFFF code units", Bytes().U32(2005).U32(1).U32(0xFFFFFFFFu).Utf16(L"ab"),
         DecodeStatus::Malformed, 2005, L"[2005] malformed payload of 16 bytes",
         LR"({"code":2005,"error":"malformed","size":16})"},
        {"odd byte after the text", Bytes().U32(2006).U32(1).U32(1).Utf16(L"a").Raw({0}), DecodeStatus::Malformed, 2006,
         L"[2006] malformed payload of 15 bytes", LR"({"code":2006,"error":"malformed","size":15})"},
        {"2001 without its double", Bytes().U32(2001).U32(1).Utf16(L"a"), DecodeStatus::Malformed, 2001,
         L"[2001] malformed payload of 10 bytes", LR"({"code":2001,"error":"malformed","size":10})"},
        {"2003 without browser", Bytes().U32(2003).U32(1).U32(0).U32(1), DecodeStatus::Malformed, 2003,
         L"[2003] malformed payload of 16 bytes", LR"({"code":2003,"error":"malformed","size":16})"},
        {"2004 without Sid", Bytes().U32(2004).U32(1).U32(0).U32(0), DecodeStatus::Malformed, 2004,
         L"[2004] malformed payload of 16 bytes", LR"({"code":2004,"error":"malformed","size":16})"},
        {"2100 without set id length", Bytes().U32(2100), DecodeStatus::Malformed, 2100,
         L"[2100] malformed payload of 4 bytes", LR"({"code":2100,"error":"malformed","size":4})"},
        {"2102 with a short double", Bytes().U32(2102).U32(0).Raw({0, 0, 0, 0}), DecodeStatus::Malformed, 2102,
         L"[2102] malformed payload of 12 bytes", LR"({"code":2102,"error":"malformed","size":12})"},
        {"2103 without HRESULT", Bytes().U32(2103).U32(1).Utf16(L"s"), DecodeStatus::Malformed, 2103,
         L"[2103] malformed payload of 10 bytes", LR"({"code":2103,"error":"malformed","size":10})"},
        {"1999", Bytes().U32(1999).U32(1), DecodeStatus::UnknownCode, 1999, L"[1999] unknown code payload of 8 bytes",
         LR"({"code":1999,"error":"unknown code","size":8})"},
        {"2007", Bytes().U32(2007).U32(1), DecodeStatus::UnknownCode, 2007, L"[2007] unknown code payload of 8 bytes",
         LR"({"code":2007,"error":"unknown code","size":8})"},
        {"2099", Bytes().U32(2099), DecodeStatus::UnknownCode, 2099, L"[2099] unknown code payload of 4 bytes",
         LR"({"code":2099,"error":"unknown code","size":4})"},
        {"2105", Bytes().U32(2105).U32(0), DecodeStatus::UnknownCode, 2105, L"[2105] unknown code payload of 8 bytes",
         LR"({"code":2105,"error":"unknown code","size":8})"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Notification n;
        n.text = L"left over";
        ASSERT_EQ(qs::DecodeNotification(c.payload, n), c.status);
        EXPECT_EQ(n.code, c.code);
        EXPECT_TRUE(n.text.empty());
        EXPECT_EQ(Narrow(qs::FormatUndecodedLine(c.status, n, c.payload.size())), Narrow(c.line));
        EXPECT_EQ(Narrow(qs::FormatUndecodedJson(c.status, n, c.payload.size())), Narrow(c.json));
    }
}

TEST(NotificationFormat, PayloadDecodedOrExplained)
{
    struct Case
    {
        ByteBuffer payload;
        bool json;
        const char* expected;
    } cases[] = {
        {Bytes().U32(2000).U32(15), false, "[2000] shredder: shredding finished (15)"},
        {Bytes().U32(2000).U32(15), true,
         R"({"code":2000,"kind":"status","value":15,"tool":"shredder","event":"shredding finished"})"},
        {Bytes().U32(2000), false, "[2000] malformed payload of 4 bytes"},
        {Bytes().U32(7).U32(0), true, R"({"code":7,"error":"unknown code","size":8})"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Narrow(qs::FormatPayload(c.payload, c.json)), c.expected);
    }
}

TEST(NotificationFormat, TextsStayOnOneLineAndJsonStaysAscii)
{
    Notification n;
    n.code = 2006;
    n.kind = NotificationKind::Text;
    n.value = 50;
    n.text = L"a\"b\\c\r\nd\u00E9\U0001F600";
    EXPECT_EQ(qs::FormatNotificationLine(n), L"[2006] shredder 50%: a\"b\\c  d\u00E9\U0001F600");
    EXPECT_EQ(
        Narrow(qs::FormatNotificationJson(n)),
        R"({"code":2006,"kind":"progress","tool":"shredder","percent":50,"text":"a\"b\\c\u000d\u000ad\u00e9\ud83d\ude00"})");
}

TEST(NotificationFormat, PercentagesWithoutJsonForm)
{
    for (double percent : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        SCOPED_TRACE(testing::Message() << percent);
        Notification n;
        n.code = 2102;
        n.kind = NotificationKind::SetProgress;
        n.percentage = percent;
        n.text = L"s";
        EXPECT_EQ(Narrow(qs::FormatNotificationJson(n)),
                  R"({"code":2102,"kind":"set_progress","set_id":"s","percent":null})");
    }
}

} // namespace
