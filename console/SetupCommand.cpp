// qsctl setup: makes on this machine what the suite's installer makes, so the module's classes
// find their settings keys; --check only tells what is missing.
#include <string>
#include <vector>

#include "console/core/Report.h"
#include "console/core/SetupItems.h"

namespace qsctl
{
namespace
{

std::wstring Plural(std::size_t count, std::wstring_view word)
{
    return std::to_wstring(count) + L" " + std::wstring(word) + (count == 1 ? L"" : L"s");
}

std::wstring Summary(std::span<const SetupOutcome> outcomes, bool checkOnly)
{
    const std::size_t present = CountState(outcomes, SetupState::Present);
    const std::size_t missing = CountState(outcomes, SetupState::Missing);
    const std::size_t failed = CountState(outcomes, SetupState::Failed);
    std::wstring summary;
    if (!checkOnly)
        summary = L"Set up: " + std::to_wstring(CountState(outcomes, SetupState::Created)) + L" created, " +
                  std::to_wstring(present) + L" already present.";
    else if (missing == 0 && failed == 0)
        summary = L"Setup is complete: " + Plural(present, L"item") + L" present.";
    else
        summary = L"Setup is not complete: " + Plural(missing, L"item") + L" missing; qsctl setup creates them.";
    if (failed > 0)
        summary += L" " + Plural(failed, L"item") + L" failed.";
    return summary;
}

void PrintText(CommandContext& context, std::span<const SetupOutcome> outcomes, bool checkOnly)
{
    for (const SetupOutcome& outcome : outcomes)
    {
        if (outcome.state == SetupState::Failed)
            context.err.WriteLine(L"qsctl: " + SetupOutcomeLine(outcome));
        else
            context.out.WriteLine(SetupOutcomeLine(outcome));
    }
    context.out.WriteLine(Summary(outcomes, checkOnly));
}

void PrintOutcomesJson(CommandContext& context, std::span<const SetupOutcome> outcomes)
{
    JsonWriter json;
    json.BeginObject().Key(L"items");
    WriteSetupOutcomesJson(json, outcomes);
    for (const SetupState state : {SetupState::Present, SetupState::Missing, SetupState::Created, SetupState::Failed})
        json.UnsignedField(SetupStateName(state), CountState(outcomes, state));
    json.EndObject();
    PrintJson(context, json);
}

int RunSetupCommand(CommandContext& context)
{
    const bool checkOnly = context.args.Has(L"check");
    const std::vector<SetupOutcome> outcomes = checkOnly ? CheckSetup() : RunSetup();
    if (context.Json())
        PrintOutcomesJson(context, outcomes);
    else
        PrintText(context, outcomes, checkOnly);
    const bool complete =
        CountState(outcomes, SetupState::Failed) == 0 && CountState(outcomes, SetupState::Missing) == 0;
    return complete ? kExitSuccess : kExitFailure;
}

constexpr OptionSpec kOptions[] = {
    kJsonOption,
    {L"check", L"", L"only report what is missing, change nothing (exit 1 when something is)"},
};

const CommandRegistrar kSetup{{
    .name = L"setup",
    .summary = L"Create the settings keys the suite's installer creates, keeping what is there",
    .options = kOptions,
    .run = &RunSetupCommand,
    .details = L"Creates the suite's settings keys under HKLM when they are missing and prints each one with\n"
               L"what became of it; nothing that is there is changed, so running it again changes nothing.\n"
               L"With --check it changes nothing and exits with 1 when something is missing.",
}};

} // namespace
} // namespace qsctl
