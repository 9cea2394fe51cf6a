// qsctl shred: overwrites files three times and deletes them through the module's shredder
// (IZt2FileShredder of QSState.QSFileShredder), after asking the person at the console.
#include <windows.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QSFramework/com/HResult.h"
#include "QSState_h.h"
#include "console/ComClient.h"
#include "console/ConsoleStop.h"
#include "console/ShredSession.h"
#include "console/core/Consent.h"
#include "console/core/ConsoleInput.h"
#include "console/core/Report.h"
#include "console/core/ShredReport.h"
#include "filesystem/LinkCheck.h"
#include "filesystem/VolumeRules.h"

namespace qsctl
{
namespace
{

constexpr std::wstring_view kShredderProgId = L"QSState.QSFileShredder.1";
constexpr LONG kDefaultPriority = 1;

// Why the paths cannot travel in one shred list, or nothing.
std::optional<std::wstring> CheckPaths(const std::vector<std::wstring>& paths)
{
    for (const std::wstring& path : paths)
    {
        if (path.empty())
            return L"an empty path names no file";
        // The shred list separates its paths with "|", which no file name contains.
        if (path.find(L'|') != std::wstring::npos)
            return L"a path cannot contain '|': " + path;
    }
    return std::nullopt;
}

// Why the shredder will leave the file in place, when it is a link or has other names.
std::wstring_view RefusalOf(const std::wstring& path)
{
    return ShredRefusalText(qs::CheckPathHasOneName(path.c_str()));
}

// "Z:\tmp\a.txt (4.0 KB)", or what keeps the file from being read or shredded.
std::wstring DescribeListedFile(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA facts{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &facts))
        return path + L" (" + BriefHResultText(qs::HResultFromLastError()) + L")";
    if (facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return path + L" (a folder: it will be left in place)";
    if (const std::wstring_view refusal = RefusalOf(path); !refusal.empty())
        return path + L" (" + std::wstring(refusal) + L"; it will be left in place)";
    const auto size = (std::uint64_t{facts.nFileSizeHigh} << 32) | facts.nFileSizeLow;
    return path + L" (" + qs::FormatSize(static_cast<double>(size)) + L")";
}

// Without the question (--yes) the warnings the list would carry come on their own.
void WarnAboutRefusedFiles(CommandContext& context, const std::vector<std::wstring>& paths)
{
    for (const std::wstring& path : paths)
    {
        if (const std::wstring_view refusal = RefusalOf(path); !refusal.empty())
            context.err.WriteLine(L"qsctl shred: warning: " + path + L" is " + std::wstring(refusal) +
                                  L"; it will be left in place");
    }
}

// Lists the files and asks; the answer typed, or nothing.
std::optional<std::wstring> AskToShred(CommandContext& context, const std::vector<std::wstring>& paths)
{
    context.err.WriteLine(L"These files will be overwritten three times and deleted:");
    for (const std::wstring& path : paths)
        context.err.WriteLine(L"  " + DescribeListedFile(path));
    context.err.Write(L"Shred " + std::to_wstring(paths.size()) + L" file(s)? This cannot be undone. [y/N] ");
    std::optional<std::wstring> answer = ReadConsoleLine();
    if (!answer)
        context.err.WriteLine(L"");
    return answer;
}

int PrintResults(CommandContext& context, const std::vector<qs::ShredEntry>& entries)
{
    if (context.Json())
    {
        PrintJson(context, ShredResultsJson(entries));
    }
    else
    {
        for (const qs::ShredEntry& entry : entries)
            context.out.WriteLine(FormatShredLine(entry));
        context.out.WriteLine(FormatShredSummary(entries));
    }
    for (const qs::ShredEntry& entry : entries)
    {
        if (!IsShredded(entry))
            return kExitFailure;
    }
    return kExitSuccess;
}

int RunShredder(CommandContext& context, const std::vector<std::wstring>& paths, LONG priority)
{
    qs::com_ptr<IZt2FileShredder> shredder;
    if (const HRESULT hr = CreateQsObject(CLSID_QSFileShredder, shredder); FAILED(hr))
        return ReportCreateFailure(context, kShredderProgId, hr);
    ConsoleStop stop;
    ShredSession session(context, *shredder.Get(), paths, priority);
    ShredSessionResult result;
    if (const HRESULT hr = session.Run(stop.Event(), result); FAILED(hr))
        return ReportFailure(context, session.FailedOperation(), hr);
    if (result.end == ShredRunEnd::Stopped)
    {
        return ReportError(context, L"IZt2FileShredder::Fix", HRESULT_FROM_WIN32(ERROR_CANCELLED),
                           L"shredding stopped after " + std::to_wstring(result.processed) + L" of " +
                               std::to_wstring(paths.size()) +
                               L" files; a stopped run gives no results: the files it reached are shredded "
                               L"or left in place, the others are untouched");
    }
    return PrintResults(context, result.entries);
}

int RunShred(CommandContext& context)
{
    const std::vector<std::wstring>& paths = context.args.Positional();
    if (const std::optional<std::wstring> problem = CheckPaths(paths))
        return ReportUsageError(context, *problem);
    LONG priority = kDefaultPriority;
    if (const std::optional<std::wstring> text = context.args.Value(L"priority"))
    {
        const std::optional<std::int64_t> parsed = ParseWholeNumber(*text, LONG_MIN, LONG_MAX);
        if (!parsed)
            return ReportUsageError(context, L"--priority needs a whole number, not '" + *text + L"'");
        priority = static_cast<LONG>(*parsed);
    }
    if (context.args.Has(kYesOption.name))
        WarnAboutRefusedFiles(context, paths);
    const Consent consent = DecideConsent(context.args.Has(kYesOption.name), StandardInputIsTerminal(),
                                          [&] { return AskToShred(context, paths); });
    if (consent == Consent::Refused)
        return ReportUsageError(context, L"standard input is not a terminal, so nobody can confirm; nothing was "
                                         L"shredded. Add --yes to shred without asking.");
    if (consent == Consent::Declined)
        return ReportError(context, L"confirmation", HRESULT_FROM_WIN32(ERROR_CANCELLED), L"Nothing was shredded.");
    return RunShredder(context, paths, priority);
}

constexpr OptionSpec kOptions[] = {
    kYesOption,
    kJsonOption,
    {L"priority", L"n", L"the run's priority (default 1); a run of higher priority pre-empts it"},
};

const CommandRegistrar kShred{{
    .name = L"shred",
    .summary = L"Overwrite files three times and delete them",
    .usage = L"<file>...",
    .options = kOptions,
    .minPositional = 1,
    .maxPositional = SIZE_MAX,
    .run = &RunShred,
    .details = L"Overwrites each file in place three times, then deletes it, so it cannot be recovered, and\n"
               L"prints one line per file saying what happened. It asks before it starts unless --yes is\n"
               L"given; when standard input is not a terminal it needs --yes. Ctrl+C stops the run after\n"
               L"the file being shredded. Exits with 1 when any file could not be shredded.",
    .positionalsNameFiles = true,
}};

} // namespace
} // namespace qsctl
