// shred_bench: how fast the shredder destroys files, against the fastest the same writes can go.
//
// For each set of files (many small ones, a few large ones) and each run, three timings on a
// freshly written copy of the set:
//   raw         a bare loop: open with the shredder's flags, three passes in its block size,
//               flush, close (which deletes)
//   shredder    the registered shredder through COM: Fix, then BusyStatus until it reads 0
//   subscribed  the same with a subscriber that receives and decodes every notification
// Throughput counts the bytes of the files; the ratio is the shredder's over the raw loop's.
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "FileSet.h"
#include "QSFramework/com/HResult.h"
#include "RawShred.h"
#include "ShredderRun.h"
#include "Stopwatch.h"

namespace bench
{
namespace
{

enum Variant
{
    kRaw,
    kShredder,
    kSubscribed,
    kVariantCount
};
constexpr const wchar_t* kVariantNames[kVariantCount] = {L"raw", L"shredder", L"subscribed"};

struct Options
{
    FileSetSpec small{L"small", 2000, 4096};
    FileSetSpec large{L"large", 4, 32ull << 20};
    int runs = 3;
    std::wstring folder;
    int only = -1; // a single variant, for profiling one at a time
};

struct Timing
{
    double seconds = 0;
    std::uint64_t bytes = 0;
    std::size_t files = 0;

    double MegabytesPerSecond() const { return static_cast<double>(bytes) / 1e6 / seconds; }
    double FilesPerSecond() const { return static_cast<double>(files) / seconds; }
};

// kVariantCount for an unknown name.
int VariantByName(const std::wstring& name)
{
    int variant = 0;
    while (variant < kVariantCount && name != kVariantNames[variant])
        ++variant;
    return variant;
}

bool ParseOptions(int argc, wchar_t** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::wstring name = argv[i];
        const unsigned long long value = std::wcstoull(argv[i + 1], nullptr, 10);
        if (name == L"--small")
            options.small.count = value;
        else if (name == L"--small-size")
            options.small.size = value;
        else if (name == L"--large")
            options.large.count = value;
        else if (name == L"--large-size")
            options.large.size = value;
        else if (name == L"--runs")
            options.runs = static_cast<int>(value);
        else if (name == L"--dir")
            options.folder = argv[i + 1];
        else if (name == L"--only")
            options.only = VariantByName(argv[i + 1]);
        else
            return false;
    }
    return argc % 2 == 1 && options.runs > 0 && options.only != kVariantCount;
}

std::wstring DefaultFolder()
{
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"qs-shred-bench-" + std::to_wstring(::GetCurrentProcessId());
}

HRESULT TimeVariant(Variant variant, const FileSetSpec& spec, const std::wstring& folder, Timing& timing)
{
    FileSet set;
    RETURN_IF_FAILED(set.Create(folder, spec));
    timing.bytes = set.Bytes();
    timing.files = set.Paths().size();
    if (variant == kRaw)
    {
        const Stopwatch watch;
        RETURN_IF_FAILED(RawShred(set.Paths(), spec.size));
        timing.seconds = watch.Seconds();
    }
    else
    {
        ShredderRunResult result;
        RETURN_IF_FAILED(RunShredder(set.Paths(), variant == kSubscribed, result));
        timing.seconds = result.seconds;
        if (result.failed != 0)
            std::fwprintf(stderr, L"shred_bench: the shredder failed on %zu files\n", result.failed);
        if (variant == kSubscribed && result.notifications != set.Paths().size() + 4)
            std::fwprintf(stderr, L"shred_bench: %zu notifications for %zu files\n", result.notifications,
                          set.Paths().size());
    }
    if (const std::size_t left = set.Remaining(); left != 0)
        std::fwprintf(stderr, L"shred_bench: %zu files were left after %ls\n", left, kVariantNames[variant]);
    return S_OK;
}

void PrintTiming(const wchar_t* label, const wchar_t* set, Variant variant, const Timing& timing, double raw)
{
    std::wprintf(L"%-8ls %-6ls %-11ls %8.3f s %9.1f MB/s %9.0f files/s", label, set, kVariantNames[variant],
                 timing.seconds, timing.MegabytesPerSecond(), timing.FilesPerSecond());
    if (raw > 0)
        std::wprintf(L"   ratio %.2f", timing.MegabytesPerSecond() / raw);
    std::wprintf(L"\n");
    std::fflush(stdout);
}

int Run(const Options& options)
{
    ::CreateDirectoryW(options.folder.c_str(), nullptr);
    const FileSetSpec* sets[] = {&options.small, &options.large};
    // Per set and variant, the seconds of every run.
    std::map<std::wstring, std::vector<double>> seconds[kVariantCount];
    std::map<std::wstring, Timing> shape;
    for (int run = 1; run <= options.runs; ++run)
    {
        const std::wstring label = L"run " + std::to_wstring(run);
        for (const FileSetSpec* spec : sets)
        {
            if (spec->count == 0)
                continue;
            double raw = 0;
            for (int variant = 0; variant < kVariantCount; ++variant)
            {
                if (options.only >= 0 && variant != options.only)
                    continue;
                Timing timing;
                if (const HRESULT hr = TimeVariant(static_cast<Variant>(variant), *spec, options.folder, timing);
                    FAILED(hr))
                {
                    std::fwprintf(stderr, L"shred_bench: %ls on the %ls set failed: 0x%08X\n", kVariantNames[variant],
                                  spec->name.c_str(), static_cast<unsigned>(hr));
                    return 1;
                }
                PrintTiming(label.c_str(), spec->name.c_str(), static_cast<Variant>(variant), timing, raw);
                if (variant == kRaw)
                    raw = timing.MegabytesPerSecond();
                seconds[variant][spec->name].push_back(timing.seconds);
                shape[spec->name] = timing;
            }
        }
    }
    std::wprintf(L"\nmedian of %d runs:\n", options.runs);
    for (const FileSetSpec* spec : sets)
    {
        if (spec->count == 0)
            continue;
        double raw = 0;
        for (int variant = 0; variant < kVariantCount; ++variant)
        {
            if (options.only >= 0 && variant != options.only)
                continue;
            Timing timing = shape[spec->name];
            timing.seconds = Median(seconds[variant][spec->name]);
            PrintTiming(L"median", spec->name.c_str(), static_cast<Variant>(variant), timing, raw);
            if (variant == kRaw)
                raw = timing.MegabytesPerSecond();
        }
    }
    ::RemoveDirectoryW(options.folder.c_str());
    return 0;
}

} // namespace
} // namespace bench

int wmain(int argc, wchar_t** argv)
{
    bench::Options options;
    if (!bench::ParseOptions(argc, argv, options))
    {
        std::fwprintf(stderr, L"usage: shred_bench [--small n] [--small-size bytes] [--large n] [--large-size bytes] "
                              L"[--runs n] [--dir folder] [--only raw|shredder|subscribed]\n");
        return 2;
    }
    if (options.folder.empty())
        options.folder = bench::DefaultFolder();
    if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    std::wprintf(L"shred_bench: small set %zu x %llu bytes, large set %zu x %llu bytes, %d runs, in %ls\n",
                 options.small.count, static_cast<unsigned long long>(options.small.size), options.large.count,
                 static_cast<unsigned long long>(options.large.size), options.runs, options.folder.c_str());
    const int exitCode = bench::Run(options);
    ::CoUninitialize();
    return exitCode;
}
