#include "tools/shredder/ShredRun.h"

#include "QSFramework/HResult.h"
#include "QSFramework/LastRun.h"
#include "QSFramework/TextFormat.h"
#include "filesystem/SecureOverwrite.h"

namespace qs
{

ShredEntry ShredOne(const std::wstring& path)
{
    ShredEntry entry;
    entry.path = path;
    WIN32_FILE_ATTRIBUTE_DATA facts;
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &facts))
    {
        entry.outcome = HResultFromLastError();
        return entry;
    }
    entry.lastWrite = (std::uint64_t{facts.ftLastWriteTime.dwHighDateTime} << 32) | facts.ftLastWriteTime.dwLowDateTime;
    entry.size = (std::uint64_t{facts.nFileSizeHigh} << 32) | facts.nFileSizeLow;
    entry.outcome = ShredFile(path.c_str());
    return entry;
}

void CShredRun::Execute(CToolRunState& state)
{
    state.SendStatus(kStatusCode, kShreddingStarts);
    state.SendText(kShredProgressCode, 0, Translate(2967, "Started"));

    std::vector<ShredEntry> entries;
    bool stopped = false;
    for (size_t index = 0; index < m_paths.size(); ++index)
    {
        if (state.StopRequested())
        {
            stopped = true;
            break;
        }
        entries.push_back(ShredOne(m_paths[index]));
        state.SendText(kShredProgressCode, ProgressPercent(index + 1, m_paths.size()),
                       FormatText(Translate(1683, "file %1 processed"), {m_paths[index]}));
    }

    // Every run is recorded, stopped or not.
    WriteLastRun(kShredderLastRunValue);
    if (stopped)
    {
        state.SendStatus(kStatusCode, kShreddingStopped);
        return;
    }
    state.StoreResults(EncodeShredResults(entries));
    state.SendText(kShredProgressCode, 100, Translate(1342, "Done "));
    state.SendStatus(kStatusCode, kShreddingFinished);
}

} // namespace qs
