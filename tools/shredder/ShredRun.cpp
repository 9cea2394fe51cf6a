#include "tools/shredder/ShredRun.h"

#include "QSFramework/com/HResult.h"
#include "QSFramework/ipc/Notifications.h"
#include "QSFramework/text/TextFormat.h"
#include "QSFramework/tool/LastRun.h"
#include "filesystem/SecureOverwrite.h"

namespace qs
{
namespace
{

// Reads the file's facts, then shreds it; a file whose attributes cannot be read is left alone.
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

} // namespace

void CShredRun::Execute(CToolRunState& state)
{
    state.SendStatus(kCodeStatus, kEventShreddingStarts);
    state.SendText(kCodeShredderProgress, 0, Translate(2967, "Started"));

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
        state.SendText(kCodeShredderProgress, ProgressPercent(index + 1, m_paths.size()),
                       FormatText(Translate(1683, "file %1 processed"), {m_paths[index]}));
    }

    // Every run is recorded, stopped or not.
    WriteLastRun(kShredderLastRunValue);
    if (stopped)
    {
        state.SendStatus(kCodeStatus, kEventShreddingStopped);
        return;
    }
    state.StoreResults(EncodeShredResults(entries));
    state.SendText(kCodeShredderProgress, 100, Translate(1342, "Done "));
    state.SendStatus(kCodeStatus, kEventShreddingFinished);
}

} // namespace qs
