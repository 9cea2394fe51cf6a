#include "FileSet.h"

#include <algorithm>

#include "QSFramework/com/HResult.h"
#include "QSFramework/com/Handles.h"

namespace bench
{
namespace
{

constexpr DWORD kChunk = 1 << 20;

HRESULT WriteFileOfSize(const std::wstring& path, std::uint64_t size, const std::vector<char>& chunk)
{
    qs::UniqueFile file(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    RETURN_LAST_ERROR_IF(!file);
    for (std::uint64_t done = 0; done < size;)
    {
        const DWORD part = static_cast<DWORD>(std::min<std::uint64_t>(size - done, chunk.size()));
        DWORD written = 0;
        RETURN_IF_WIN32_BOOL_FALSE(::WriteFile(file.Get(), chunk.data(), part, &written, nullptr));
        done += written;
    }
    // On disk before any timing starts, so a timed run does not pay for writing the set.
    RETURN_IF_WIN32_BOOL_FALSE(::FlushFileBuffers(file.Get()));
    return S_OK;
}

} // namespace

HRESULT FileSet::Create(const std::wstring& parent, const FileSetSpec& spec)
{
    m_folder = parent + L"\\" + spec.name;
    if (!::CreateDirectoryW(m_folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return qs::HResultFromLastError();
    const std::vector<char> chunk(kChunk, 'q');
    for (std::size_t i = 0; i < spec.count; ++i)
    {
        m_paths.push_back(m_folder + L"\\f" + std::to_wstring(i) + L".bin");
        RETURN_IF_FAILED(WriteFileOfSize(m_paths.back(), spec.size, chunk));
        m_bytes += spec.size;
    }
    return S_OK;
}

FileSet::~FileSet()
{
    for (const std::wstring& path : m_paths)
        ::DeleteFileW(path.c_str());
    if (!m_folder.empty())
        ::RemoveDirectoryW(m_folder.c_str());
}

std::size_t FileSet::Remaining() const
{
    return static_cast<std::size_t>(std::count_if(m_paths.begin(), m_paths.end(), [](const std::wstring& path) {
        return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }));
}

} // namespace bench
