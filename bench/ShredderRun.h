#pragma once
// One run of the registered shredder over a list of files, as a client makes it: Fix, then wait
// until BusyStatus reads 0. With a subscriber the client also receives and decodes every
// notification while it waits, as qsctl does.
#include <windows.h>

#include <string>
#include <vector>

namespace bench
{

struct ShredderRunResult
{
    double seconds = 0;     // from Fix until the run was seen to end
    std::size_t failed = 0; // entries of the results blob that were not shredded
    std::size_t notifications = 0;
};

HRESULT RunShredder(const std::vector<std::wstring>& paths, bool subscribe, ShredderRunResult& result);

} // namespace bench
