// qsctl move: moves or renames a file through IFileOp::MoveFileEx, one option per MOVEFILE_ flag.
#include <optional>
#include <string>
#include <vector>

#include "QSFramework/com/HResult.h"
#include "console/ComClient.h"
#include "console/FileOpCall.h"
#include "console/core/Report.h"

namespace qsctl
{
namespace
{

struct MoveFlag
{
    std::wstring_view option;
    DWORD flag;
};

constexpr MoveFlag kMoveFlags[] = {
    {L"replace", MOVEFILE_REPLACE_EXISTING},
    {L"copy-allowed", MOVEFILE_COPY_ALLOWED},
    {L"delay-until-reboot", MOVEFILE_DELAY_UNTIL_REBOOT},
    {L"write-through", MOVEFILE_WRITE_THROUGH},
    {L"fail-if-not-trackable", MOVEFILE_FAIL_IF_NOT_TRACKABLE},
};

std::wstring MoveText(const std::wstring& from, const std::optional<std::wstring>& to, DWORD flags)
{
    if (!to)
        return L"Scheduled " + from + L" for deletion at the next restart";
    if (flags & MOVEFILE_DELAY_UNTIL_REBOOT)
        return L"Scheduled " + from + L" to move to " + *to + L" at the next restart";
    return L"Moved " + from + L" to " + *to;
}

int RunMove(CommandContext& context)
{
    DWORD flags = 0;
    std::vector<std::wstring_view> flagNames;
    for (const MoveFlag& flag : kMoveFlags)
    {
        if (context.args.Has(flag.option))
        {
            flags |= flag.flag;
            flagNames.push_back(flag.option);
        }
    }
    const std::wstring from = context.args.Positional()[0];
    // Without a destination the file is deleted at the next restart, which only a delayed move does.
    std::optional<std::wstring> to;
    if (context.args.Positional().size() > 1)
        to = context.args.Positional()[1];
    else if (!(flags & MOVEFILE_DELAY_UNTIL_REBOOT))
        return ReportUsageError(context, L"give <to>, or --delay-until-reboot to delete <from> at the next restart");

    const std::wstring operation =
        L"MoveFileEx(" + from + L", " + to.value_or(L"(none)") + L", " + std::to_wstring(flags) + L")";
    const int exitCode = CallFileOp(context, operation, [&](IFileOp& fileOp) {
        qs::UniqueBstr source;
        qs::UniqueBstr target;
        RETURN_IF_FAILED(MakeBstr(from, source));
        if (to)
            RETURN_IF_FAILED(MakeBstr(*to, target));
        return fileOp.MoveFileEx(source.Get(), target.Get(), static_cast<LONG>(flags));
    });
    if (exitCode != kExitSuccess)
        return exitCode;
    if (context.Json())
    {
        JsonWriter json;
        json.BeginObject().StringField(L"moved", from).Key(L"to");
        to ? json.String(*to) : json.Null();
        json.UnsignedField(L"flags", flags).Key(L"flagNames").BeginArray();
        for (const std::wstring_view name : flagNames)
            json.String(name);
        PrintJson(context, json.EndArray().EndObject());
        return kExitSuccess;
    }
    context.out.WriteLine(MoveText(from, to, flags));
    return kExitSuccess;
}

constexpr OptionSpec kOptions[] = {
    {L"replace", L"", L"replace an existing <to> (MOVEFILE_REPLACE_EXISTING)"},
    {L"copy-allowed", L"", L"copy and delete across volumes (MOVEFILE_COPY_ALLOWED)"},
    {L"write-through", L"", L"return once the move is on disk (MOVEFILE_WRITE_THROUGH)"},
    {L"delay-until-reboot", L"", L"act at the next restart; without <to>, delete (MOVEFILE_DELAY_UNTIL_REBOOT)"},
    {L"fail-if-not-trackable", L"", L"fail if link tracking cannot follow (MOVEFILE_FAIL_IF_NOT_TRACKABLE)"},
    kJsonOption,
};

const CommandRegistrar kMove{{
    .name = L"move",
    .summary = L"Move or rename a file (IFileOp::MoveFileEx)",
    .usage = L"<from> [<to>]",
    .options = kOptions,
    .minPositional = 1,
    .maxPositional = 2,
    .run = &RunMove,
    .details = L"Each option adds one MOVEFILE_ flag; without options an existing <to> makes the move fail.",
    .positionalsNameFiles = true,
}};

} // namespace
} // namespace qsctl
