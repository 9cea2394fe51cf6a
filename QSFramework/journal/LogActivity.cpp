#include "QSFramework/journal/LogActivity.h"

#include <objbase.h>
#include <oleauto.h>

#include <algorithm>
#include <ctime>

#include "QSFramework/com/ComPtr.h"
#include "QSFramework/com/HResult.h"
#include "QSFramework/com/Handles.h"
#include "QSFramework/journal/ActivityJournal.h"

namespace qs
{
namespace
{

constexpr wchar_t kJournalSource[] = L"QSState";

// The computer's NetBIOS name, at most 15 characters; empty when the system cannot tell.
UniqueBstr AllocComputerName() noexcept
{
    wchar_t name[MAX_PATH] = {};
    DWORD length = ARRAYSIZE(name);
    if (!::GetComputerNameW(name, &length))
        length = 0;
    return UniqueBstr(::SysAllocStringLen(name, std::min<DWORD>(length, MAX_COMPUTERNAME_LENGTH)));
}

SYSTEMTIME SystemTimeFromTm(const std::tm& time) noexcept
{
    SYSTEMTIME result{};
    result.wYear = static_cast<WORD>(time.tm_year + 1900);
    result.wMonth = static_cast<WORD>(time.tm_mon + 1);
    result.wDayOfWeek = static_cast<WORD>(time.tm_wday);
    result.wDay = static_cast<WORD>(time.tm_mday);
    result.wHour = static_cast<WORD>(time.tm_hour);
    result.wMinute = static_cast<WORD>(time.tm_min);
    result.wSecond = static_cast<WORD>(time.tm_sec);
    return result;
}

// Local time from the C run-time clock, in whole seconds, as an automation date.
HRESULT CurrentLocalDate(DATE* date) noexcept
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    RETURN_HR_IF(E_UNEXPECTED, now == static_cast<std::time_t>(-1) || localtime_s(&local, &now) != 0);
    SYSTEMTIME time = SystemTimeFromTm(local);
    RETURN_HR_IF(E_UNEXPECTED, !::SystemTimeToVariantTime(&time, date));
    return S_OK;
}

// Null stays null; anything else becomes a string of its own.
HRESULT AllocMessage(const wchar_t* message, UniqueBstr& result) noexcept
{
    if (!message)
        return S_OK;
    result.Reset(::SysAllocString(message));
    RETURN_IF_NULL_ALLOC(result.Get());
    return S_OK;
}

} // namespace

HRESULT LogActivity(LONG kind, LONG eventId, const wchar_t* message) noexcept
{
    com_ptr<IActivityJournal> journal;
    RETURN_IF_FAILED(::CoCreateInstance(kActivityJournalClsid, nullptr, CLSCTX_INPROC_SERVER, kActivityJournalIid,
                                        journal.PutVoid()));
    RETURN_HR_IF(E_NOINTERFACE, !journal);
    RETURN_IF_FAILED(journal->Open());

    const UniqueBstr computerName = AllocComputerName();
    RETURN_IF_NULL_ALLOC(computerName.Get());
    DATE date = 0.0;
    RETURN_IF_FAILED(CurrentLocalDate(&date));
    const UniqueBstr source(::SysAllocString(kJournalSource));
    RETURN_IF_NULL_ALLOC(source.Get());
    UniqueBstr messageText;
    RETURN_IF_FAILED(AllocMessage(message, messageText));
    return journal->WriteEntry(date, computerName.Get(), source.Get(), kind, eventId, messageText.Get());
}

} // namespace qs
