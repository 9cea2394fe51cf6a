// qsctl watch: prints the notifications the module's tools and report jobs send to a mailslot.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "QSFramework/com/HResult.h"
#include "QSFramework/ipc/MailslotAddress.h"
#include "console/ConsoleStop.h"
#include "console/Watch.h"
#include "console/core/Report.h"

namespace qsctl
{
namespace
{

int RunWatch(CommandContext& context);

constexpr OptionSpec kOptions[] = {
    kJsonOption,
    {L"count", L"n", L"stop after n notifications"},
    {L"allow-duplicates", L"", L"also print a message whose number repeats the one before (several senders)"},
};

const CommandRegistrar kWatch{{
    .name = L"watch",
    .summary = L"Print the notifications that tools and report jobs send to a mailslot",
    .usage = L"<mailslot-name>",
    .options = kOptions,
    .minPositional = 1,
    .maxPositional = 1,
    .run = &RunWatch,
    .details = L"Creates the mailslot \\\\.\\mailslot\\<mailslot-name> and prints one line per notification as it\n"
               L"arrives (one JSON object per line with --json) until Ctrl+C. Subscribe to a tool with this\n"
               L"computer's name and <mailslot-name> as the connection id.",
}};

int RunWatch(CommandContext& context)
{
    WatchOptions options;
    options.mailslotName = context.args.Positional()[0];
    // The tools refuse to send to any other name, so a watch on it would wait for nothing.
    if (!qs::IsSafeMailslotName(options.mailslotName))
    {
        return ReportUsageError(context, L"'" + options.mailslotName +
                                             L"' is no mailslot name: give one name, not \".\" or \"..\", without "
                                             L"\\ / : * ? \" < > | and without a dot or space at its end");
    }
    options.json = context.Json();
    options.allowDuplicates = context.args.Has(L"allow-duplicates");
    if (const std::optional<std::wstring> count = context.args.Value(L"count"))
    {
        const std::optional<std::int64_t> parsed = ParseWholeNumber(*count, 1, INT64_MAX);
        if (!parsed)
            return ReportUsageError(context, L"--count needs a whole number from 1, not '" + *count + L"'");
        options.count = static_cast<std::size_t>(*parsed);
    }
    ConsoleStop stop;
    if (!stop.Event())
        return ReportFailure(context, L"CreateEvent", qs::HResultFromLastError());
    return WatchMailslot(context, options, stop.Event());
}

} // namespace
} // namespace qsctl
