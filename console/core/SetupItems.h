#pragma once
// What the suite's installer makes on a machine and `qsctl setup` makes here: a table of items,
// each checked and, when missing, created. Nothing that is there already is changed or written
// again, so setting up twice changes nothing.
#include <windows.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/core/Json.h"

namespace qsctl
{

struct SetupItem;

// Whether the item is there; a failure only when that cannot be told.
using SetupCheck = HRESULT (*)(const SetupItem& item, bool& present);
// Makes the item when it is missing, keeping what is there; created says whether it made it.
using SetupCreate = HRESULT (*)(const SetupItem& item, bool& created);

struct SetupItem
{
    const wchar_t* subKey;     // the HKLM key the item is
    std::wstring_view purpose; // what it holds, for people
    SetupCheck check;
    SetupCreate create;
    std::wstring_view checkOperation;  // the call named when check fails
    std::wstring_view createOperation; // the call named when create fails
};

// In the order they are set up.
std::span<const SetupItem> SetupItems();

// "HKLM\Software\Morvane\Vantrel\14.0".
std::wstring SetupItemName(const SetupItem& item);

enum class SetupState
{
    Present,
    Missing,
    Created,
    Failed,
};

struct SetupOutcome
{
    const SetupItem* item = nullptr;
    SetupState state = SetupState::Failed;
    HRESULT hr = S_OK;           // of the failed call
    std::wstring_view operation; // the failed call
};

// Checks every item and changes nothing.
std::vector<SetupOutcome> CheckSetup();

// Creates every missing item; an item that fails does not stop the others.
std::vector<SetupOutcome> RunSetup();

std::size_t CountState(std::span<const SetupOutcome> outcomes, SetupState state);

// "present", "missing", "created", "failed".
std::wstring_view SetupStateName(SetupState state);

// "created  HKLM\Software\Morvane\Vantrel\14.0  (the tools' settings and last runs)"; a failed
// item gets the failure instead of its purpose.
std::wstring SetupOutcomeLine(const SetupOutcome& outcome);

// [{"item":...,"purpose":...,"state":"created"}, ...]; a failed item adds its "error" object.
void WriteSetupOutcomesJson(JsonWriter& json, std::span<const SetupOutcome> outcomes);

} // namespace qsctl
