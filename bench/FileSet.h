#pragma once
// A set of files to shred: count files of one size each in a folder of their own.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench
{

struct FileSetSpec
{
    std::wstring name; // "small", "large"
    std::size_t count = 0;
    std::uint64_t size = 0; // bytes per file
};

class FileSet
{
public:
    // Writes the files under parent\<name>; failure: an HRESULT, and the files made so far stay
    // listed so they are removed.
    HRESULT Create(const std::wstring& parent, const FileSetSpec& spec);
    // Deletes what is left and the folder.
    ~FileSet();

    const std::vector<std::wstring>& Paths() const noexcept { return m_paths; }
    std::uint64_t Bytes() const noexcept { return m_bytes; }
    // How many of the files still exist.
    std::size_t Remaining() const;

private:
    std::wstring m_folder;
    std::vector<std::wstring> m_paths;
    std::uint64_t m_bytes = 0;
};

} // namespace bench
