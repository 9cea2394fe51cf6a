#include "console/core/SetupItems.h"

#include "QSFramework/com/HResult.h"
#include "QSFramework/registry/Registry.h"
#include "QSFramework/registry/SettingsKeys.h"
#include "console/core/ErrorText.h"
#include "console/core/Report.h"

namespace qsctl
{
namespace
{

HRESULT CheckMachineKey(const SetupItem& item, bool& present)
{
    qs::UniqueRegKey key;
    const HRESULT hr = qs::OpenRegistryKey(HKEY_LOCAL_MACHINE, item.subKey, KEY_QUERY_VALUE, key);
    if (hr == qs::HResultFromWin32(ERROR_FILE_NOT_FOUND))
    {
        present = false;
        return S_OK;
    }
    present = SUCCEEDED(hr);
    return hr;
}

HRESULT CreateMachineKey(const SetupItem& item, bool& created)
{
    qs::UniqueRegKey key;
    return qs::CreateRegistryKey(HKEY_LOCAL_MACHINE, item.subKey, KEY_QUERY_VALUE, key, created);
}

constexpr SetupItem kItems[] = {
    {qs::kProductSettingsKey, L"the tools' settings and last runs", &CheckMachineKey, &CreateMachineKey,
     L"RegOpenKeyExW", L"RegCreateKeyExW"},
    {qs::kCoreSettingsKey, L"trace, language and database settings", &CheckMachineKey, &CreateMachineKey,
     L"RegOpenKeyExW", L"RegCreateKeyExW"},
};

SetupOutcome Check(const SetupItem& item)
{
    bool present = false;
    const HRESULT hr = item.check(item, present);
    if (FAILED(hr))
        return {&item, SetupState::Failed, hr, item.checkOperation};
    return {&item, present ? SetupState::Present : SetupState::Missing, S_OK, {}};
}

SetupOutcome Create(const SetupItem& item)
{
    bool created = false;
    const HRESULT hr = item.create(item, created);
    if (FAILED(hr))
        return {&item, SetupState::Failed, hr, item.createOperation};
    return {&item, created ? SetupState::Created : SetupState::Present, S_OK, {}};
}

} // namespace

std::span<const SetupItem> SetupItems() { return kItems; }

std::wstring SetupItemName(const SetupItem& item) { return L"HKLM\\" + std::wstring(item.subKey); }

std::vector<SetupOutcome> CheckSetup()
{
    std::vector<SetupOutcome> outcomes;
    for (const SetupItem& item : SetupItems())
        outcomes.push_back(Check(item));
    return outcomes;
}

std::vector<SetupOutcome> RunSetup()
{
    std::vector<SetupOutcome> outcomes;
    for (const SetupItem& item : SetupItems())
        outcomes.push_back(Create(item));
    return outcomes;
}

std::size_t CountState(std::span<const SetupOutcome> outcomes, SetupState state)
{
    std::size_t count = 0;
    for (const SetupOutcome& outcome : outcomes)
        count += outcome.state == state ? 1 : 0;
    return count;
}

std::wstring_view SetupStateName(SetupState state)
{
    switch (state)
    {
    case SetupState::Present:
        return L"present";
    case SetupState::Missing:
        return L"missing";
    case SetupState::Created:
        return L"created";
    case SetupState::Failed:
        break;
    }
    return L"failed";
}

std::wstring SetupOutcomeLine(const SetupOutcome& outcome)
{
    std::wstring line = std::wstring(SetupStateName(outcome.state)) + L"  " + SetupItemName(*outcome.item) + L"  ";
    if (outcome.state == SetupState::Failed)
        return line + FormatFailure(outcome.operation, outcome.hr, DescribeHResult(outcome.hr));
    return line + L"(" + std::wstring(outcome.item->purpose) + L")";
}

void WriteSetupOutcomesJson(JsonWriter& json, std::span<const SetupOutcome> outcomes)
{
    json.BeginArray();
    for (const SetupOutcome& outcome : outcomes)
    {
        json.BeginObject().StringField(L"item", SetupItemName(*outcome.item));
        json.StringField(L"purpose", outcome.item->purpose).StringField(L"state", SetupStateName(outcome.state));
        if (outcome.state == SetupState::Failed)
            WriteFailureObject(json.Key(L"error"), outcome.operation, outcome.hr, DescribeHResult(outcome.hr));
        json.EndObject();
    }
    json.EndArray();
}

} // namespace qsctl
