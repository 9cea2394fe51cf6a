#pragma once
// The fastest the shredder could go under the same conditions: each file opened with the
// shredder's access, sharing and flags (written through, deleted on close), three passes written
// in blocks of the shredder's block size, flushed and closed, with nothing else around it.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench
{

// size: the size of every file, known beforehand. S_OK or the first failure.
HRESULT RawShred(const std::vector<std::wstring>& paths, std::uint64_t size);

} // namespace bench
