#pragma once
// Receiving the module's notifications on a mailslot, as any subscriber of its tools and report
// jobs does, and printing each one as it arrives.
#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

#include "console/core/Command.h"

namespace qsctl
{

struct WatchOptions
{
    std::wstring mailslotName;
    bool json = false;
    // Keep a message whose number repeats the one before it: several senders write to the mailslot.
    bool allowDuplicates = false;
    // Stop after this many notifications.
    std::optional<std::size_t> count;
};

// Listens on the mailslot until stop is signalled (then prints what has arrived already) or count
// notifications are printed; returns the exit code.
int WatchMailslot(CommandContext& context, const WatchOptions& options, HANDLE stop);

} // namespace qsctl
