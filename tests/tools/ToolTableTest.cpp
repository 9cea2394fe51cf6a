// How the four tools differ in the members they share, through the registered module.
#include <windows.h>

#include <gtest/gtest.h>

#include "QSFramework/com/ComPtr.h"
#include "QSFramework/com/Handles.h"
#include "QSState_h.h"
#include "support/RegistryFixture.h"

namespace
{

struct ToolRow
{
    const char* name;
    const CLSID* clsid;
    const wchar_t* lastRunValue;
    HRESULT emptyBlob;
    HRESULT nullBusyStatus;
};

const ToolRow kTools[] = {
    {"duplicate finder", &CLSID_QSMD5Browser, L"RecycleLastRun", E_UNEXPECTED, E_POINTER},
    {"browser cleaner", &CLSID_QSWebBrowserCleaner, L"BrowserCleanLastRun", E_INVALIDARG, E_INVALIDARG},
    {"temp and recycle cleaner", &CLSID_QSTempRecycleClean, L"TempCleanLastRun", E_INVALIDARG, E_POINTER},
    {"shredder", &CLSID_QSFileShredder, L"ShredCleanLastRun", E_INVALIDARG, E_INVALIDARG},
};

qs::com_ptr<IZT2Tool> CreateTool(const CLSID& clsid)
{
    qs::com_ptr<IZT2Tool> tool;
    EXPECT_EQ(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IZT2Tool, tool.PutVoid()), S_OK);
    return tool;
}

TEST(ToolTable, IdleToolsAnswerTheirOwnWay)
{
    for (const ToolRow& row : kTools)
    {
        SCOPED_TRACE(row.name);
        auto tool = CreateTool(*row.clsid);
        ASSERT_TRUE(tool);
        qs::UniqueBstr blob;
        EXPECT_EQ(tool->GetResults(blob.Put()), row.emptyBlob);
        EXPECT_EQ(tool->get_BusyStatus(nullptr), row.nullBusyStatus);
        LONG busy = -1;
        EXPECT_EQ(tool->get_BusyStatus(&busy), S_OK);
        EXPECT_EQ(busy, 0);
        EXPECT_EQ(tool->Stop(0), S_OK);
        EXPECT_EQ(tool->Stop(-1), HRESULT_FROM_WIN32(ERROR_BUSY));
    }
}

TEST(ToolTable, EachToolReadsItsOwnLastRunValue)
{
    qs::test::ProductSettingsKey settings;
    for (const ToolRow& row : kTools)
        settings.Own(row.lastRunValue);
    DATE written = 40000.0;
    for (const ToolRow& row : kTools)
    {
        SCOPED_TRACE(row.name);
        written += 1.0;
        ASSERT_EQ(::RegSetValueExW(settings.Get(), row.lastRunValue, 0, REG_BINARY,
                                   reinterpret_cast<const BYTE*>(&written), sizeof(written)),
                  ERROR_SUCCESS);
        DATE lastRun = 0.0;
        EXPECT_EQ(CreateTool(*row.clsid)->get_LastRun(&lastRun), S_OK);
        EXPECT_EQ(lastRun, written);
    }
}

} // namespace
