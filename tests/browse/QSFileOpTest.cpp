// CQSFileOp through its IFileOp interface, as the product's user interface calls it.
#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "QSFramework/com/ComPtr.h"
#include "QSFramework/com/Handles.h"
#include "QSState_h.h"
#include "browse/FileCompression.h"
#include "browse/QSFileOp.h"
#include "support/TempFolder.h"

namespace
{

using qs::test::Bstr;
using qs::test::FileExists;
using qs::test::ReadFileBytes;
using qs::test::WriteFileBytes;

constexpr HRESULT kFileNotFound = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);        // 0x80070002
constexpr HRESULT kPathNotFound = HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);        // 0x80070003
constexpr HRESULT kAccessDenied = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);         // 0x80070005
constexpr HRESULT kNotEnoughMemory = HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY);  // 0x80070008
constexpr HRESULT kSharingViolation = HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION); // 0x80070020
constexpr HRESULT kFileExists = HRESULT_FROM_WIN32(ERROR_FILE_EXISTS);             // 0x80070050
constexpr HRESULT kAlreadyExists = HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS);       // 0x800700B7

qs::UniqueFile OpenHeld(const std::wstring& path, DWORD access, DWORD share)
{
    return qs::UniqueFile(::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr));
}

std::string BytesOf(BSTR data) { return std::string(reinterpret_cast<const char*>(data), ::SysStringByteLen(data)); }

class FileOp : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(::CoCreateInstance(CLSID_QSFileOp, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOp, m_fileOp.PutVoid()),
                  S_OK);
    }

    // A file with the given content in the test's folder.
    std::wstring MakeFile(const wchar_t* name, std::string_view content)
    {
        const std::wstring path = m_folder / name;
        WriteFileBytes(path, content);
        return path;
    }
    std::wstring MakeFolder(const wchar_t* name)
    {
        const std::wstring path = m_folder / name;
        EXPECT_TRUE(::CreateDirectoryW(path.c_str(), nullptr));
        return path;
    }
    // A file of the given size whose first and last four bytes are marks; the rest reads as zeros.
    std::wstring MakeSizedFile(const wchar_t* name, LONGLONG size)
    {
        const std::wstring path = m_folder / name;
        qs::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        EXPECT_TRUE(file);
        DWORD written = 0;
        EXPECT_TRUE(::WriteFile(file.Get(), "HEAD", 4, &written, nullptr));
        LARGE_INTEGER position;
        position.QuadPart = size - 4;
        EXPECT_TRUE(::SetFilePointerEx(file.Get(), position, nullptr, FILE_BEGIN));
        EXPECT_TRUE(::WriteFile(file.Get(), "TAIL", 4, &written, nullptr));
        EXPECT_TRUE(::SetEndOfFile(file.Get()));
        return path;
    }

    qs::test::TempFolder m_folder;
    qs::com_ptr<IFileOp> m_fileOp;
};

TEST_F(FileOp, IsOneSharedObjectAnsweringItsInterfaces)
{
    qs::com_ptr<IFileOp> second;
    ASSERT_EQ(::CoCreateInstance(CLSID_QSFileOp, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOp, second.PutVoid()), S_OK);
    EXPECT_EQ(second.Get(), m_fileOp.Get());

    qs::com_ptr<IDispatch> dispatch;
    ASSERT_EQ(m_fileOp.As(dispatch), S_OK);
    struct Name
    {
        const wchar_t* name;
        DISPID id;
    };
    const Name names[] = {{L"DeleteItem", 1},  {L"SetCompression", 2}, {L"GetCompression", 3},
                          {L"GetFileData", 4}, {L"CopyFile", 5},       {L"MoveFileEx", 6}};
    for (const Name& n : names)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(n.name)));
        LPOLESTR name = const_cast<LPOLESTR>(n.name);
        DISPID id = DISPID_UNKNOWN;
        ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), S_OK);
        EXPECT_EQ(id, n.id);
    }
}

TEST_F(FileOp, ReadsAFileThroughDispatch)
{
    const std::wstring path = MakeFile(L"script.bin", std::string("ab\0c", 4));
    qs::com_ptr<IDispatch> dispatch;
    ASSERT_EQ(m_fileOp.As(dispatch), S_OK);
    qs::UniqueVariant argument;
    argument.Get()->vt = VT_BSTR;
    argument.Get()->bstrVal = ::SysAllocString(path.c_str());
    DISPPARAMS params = {argument.Get(), nullptr, 1, 0};
    qs::UniqueVariant result;
    ASSERT_EQ(
        dispatch->Invoke(4, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result.Get(), nullptr, nullptr),
        S_OK);
    ASSERT_EQ(result.Get()->vt, VT_BSTR);
    EXPECT_EQ(BytesOf(result.Get()->bstrVal), std::string("ab\0c", 4));
}

TEST_F(FileOp, NullOutPointersAreRefused)
{
    const std::wstring path = MakeFile(L"a.txt", "abc");
    EXPECT_EQ(m_fileOp->GetCompression(Bstr(path).Get(), nullptr), E_POINTER);
    EXPECT_EQ(m_fileOp->GetFileData(Bstr(path).Get(), nullptr), E_POINTER);
}

TEST_F(FileOp, DeleteItemDeletesFilesOnly)
{
    const std::wstring file = MakeFile(L"gone.txt", "abc");
    EXPECT_EQ(m_fileOp->DeleteItem(Bstr(file).Get()), S_OK);
    EXPECT_FALSE(FileExists(file));

    const std::wstring folder = MakeFolder(L"folder");
    const std::wstring held = MakeFile(L"held.txt", "abc");
    const qs::UniqueFile holder = OpenHeld(held, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(holder);
    struct Case
    {
        const char* name;
        std::wstring path;
        HRESULT expected;
    };
    const Case cases[] = {
        {"folder", folder, kAccessDenied},
        {"missing file", m_folder / L"missing.txt", kFileNotFound},
        {"missing folder", m_folder / L"missing\\a.txt", kPathNotFound},
        {"file held open without delete sharing", held, kSharingViolation},
        {"empty path", L"", kPathNotFound},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_fileOp->DeleteItem(Bstr(c.path).Get()), c.expected);
    }
    EXPECT_EQ(m_fileOp->DeleteItem(nullptr), kPathNotFound) << "a null path is the empty path";
    EXPECT_TRUE(FileExists(folder));
    EXPECT_TRUE(FileExists(held));
}

TEST_F(FileOp, GetFileDataReturnsTheRawBytes)
{
    struct Case
    {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"empty file", std::string()},
        {"odd length", std::string("abc")},
        {"zero bytes and high bytes", std::string("\0\xFF\x80\0z", 5)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring path = MakeFile(L"data.bin", c.content);
        BSTR raw = reinterpret_cast<BSTR>(1);
        ASSERT_EQ(m_fileOp->GetFileData(Bstr(path).Get(), &raw), S_OK);
        const qs::UniqueBstr data(raw);
        ASSERT_NE(data.Get(), nullptr);
        EXPECT_EQ(BytesOf(data.Get()), c.content);
    }
}

TEST_F(FileOp, GetFileDataStopsAboveFiftyMebibytes)
{
    const std::wstring largest = MakeSizedFile(L"largest.bin", 52'428'800);
    BSTR raw = nullptr;
    ASSERT_EQ(m_fileOp->GetFileData(Bstr(largest).Get(), &raw), S_OK);
    const qs::UniqueBstr data(raw);
    ASSERT_EQ(::SysStringByteLen(data.Get()), 52'428'800u);
    const char* bytes = reinterpret_cast<const char*>(data.Get());
    EXPECT_EQ(std::string(bytes, 4), "HEAD");
    EXPECT_EQ(std::string(bytes + 52'428'796, 4), "TAIL");
    EXPECT_EQ(bytes[26'214'400], '\0');

    const std::wstring larger = MakeSizedFile(L"larger.bin", 52'428'801);
    raw = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(m_fileOp->GetFileData(Bstr(larger).Get(), &raw), kNotEnoughMemory);
    EXPECT_EQ(raw, nullptr);
}

TEST_F(FileOp, GetFileDataFailures)
{
    const std::wstring folder = MakeFolder(L"folder");
    const std::wstring written = MakeFile(L"written.txt", "abc");
    // Someone writing the file: it is opened shared for reading only, so it is refused.
    const qs::UniqueFile writer = OpenHeld(written, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(writer);
    struct Case
    {
        const char* name;
        std::wstring path;
        HRESULT expected;
    };
    const Case cases[] = {
        {"missing file", m_folder / L"missing.bin", kFileNotFound},
        {"missing folder", m_folder / L"missing\\a.bin", kPathNotFound},
        {"folder", folder, kAccessDenied},
        {"file open for writing", written, kSharingViolation},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BSTR raw = reinterpret_cast<BSTR>(1);
        EXPECT_EQ(m_fileOp->GetFileData(Bstr(c.path).Get(), &raw), c.expected);
        EXPECT_EQ(raw, nullptr);
    }
}

TEST_F(FileOp, CopyFileHonoursFailIfExists)
{
    struct Case
    {
        const char* name;
        bool targetExists;
        VARIANT_BOOL failIfExists;
        HRESULT expected;
        const char* targetAfter;
    };
    const Case cases[] = {
        {"new target", false, VARIANT_TRUE, S_OK, "source"},
        {"existing target kept", true, VARIANT_TRUE, kFileExists, "target"},
        {"any nonzero value keeps it", true, 1, kFileExists, "target"},
        {"existing target replaced", true, VARIANT_FALSE, S_OK, "source"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring source = MakeFile(L"source.txt", "source");
        const std::wstring target = m_folder / L"target.txt";
        ::DeleteFileW(target.c_str());
        if (c.targetExists)
            WriteFileBytes(target, "target");
        EXPECT_EQ(m_fileOp->CopyFile(Bstr(source).Get(), Bstr(target).Get(), c.failIfExists), c.expected);
        EXPECT_EQ(ReadFileBytes(target), c.targetAfter);
        EXPECT_EQ(ReadFileBytes(source), "source");
    }
    EXPECT_EQ(
        m_fileOp->CopyFile(Bstr(m_folder / L"missing.txt").Get(), Bstr(m_folder / L"copy.txt").Get(), VARIANT_FALSE),
        kFileNotFound);
    EXPECT_FALSE(FileExists(m_folder / L"copy.txt"));
}

TEST_F(FileOp, MoveFileExPassesItsFlags)
{
    struct Case
    {
        const char* name;
        bool targetExists;
        LONG flags;
        HRESULT expected;
        bool sourceAfter;
        const char* targetAfter;
    };
    const Case cases[] = {
        {"new target", false, 0, S_OK, false, "source"},
        {"existing target without flags", true, 0, kAlreadyExists, true, "target"},
        {"existing target replaced", true, MOVEFILE_REPLACE_EXISTING, S_OK, false, "source"},
        {"replace and copy allowed", true, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED, S_OK, false, "source"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring source = MakeFile(L"source.txt", "source");
        const std::wstring target = m_folder / L"target.txt";
        ::DeleteFileW(target.c_str());
        if (c.targetExists)
            WriteFileBytes(target, "target");
        EXPECT_EQ(m_fileOp->MoveFileEx(Bstr(source).Get(), Bstr(target).Get(), c.flags), c.expected);
        EXPECT_EQ(FileExists(source), c.sourceAfter);
        EXPECT_EQ(ReadFileBytes(target), c.targetAfter);
    }
    EXPECT_EQ(m_fileOp->MoveFileEx(Bstr(m_folder / L"missing.txt").Get(), Bstr(m_folder / L"moved.txt").Get(), 0),
              kFileNotFound);
}

// What FSCTL_GET_COMPRESSION answers for this file, asked directly.
HRESULT DirectCompressionQuery(const std::wstring& path)
{
    qs::UniqueFile file = OpenHeld(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (!file)
        return HRESULT_FROM_WIN32(::GetLastError());
    USHORT state = 0;
    DWORD returned = 0;
    if (!::DeviceIoControl(file.Get(), FSCTL_GET_COMPRESSION, nullptr, 0, &state, sizeof(state), &returned, nullptr))
        return HRESULT_FROM_WIN32(::GetLastError());
    return S_OK;
}

TEST_F(FileOp, CompressionFollowsTheVolume)
{
    const std::wstring file = MakeFile(L"file.txt", "some text to compress");
    const std::wstring folder = MakeFolder(L"folder");
    const std::wstring missing = m_folder / L"missing.txt";
    const qs::VolumeCompression volume = qs::QueryVolumeCompression(file.c_str());
    ASSERT_NE(volume, qs::VolumeCompression::Unknown) << "the temporary folder is on a drive";
    LONG state = -1;

    if (volume == qs::VolumeCompression::Unsupported)
    {
        // Nothing is opened for reading the state, nor for asking a compressed state.
        for (const std::wstring& path : {file, folder, missing})
        {
            SCOPED_TRACE(testing::PrintToString(path));
            EXPECT_EQ(m_fileOp->GetCompression(Bstr(path).Get(), &state), S_OK);
            EXPECT_EQ(state, COMPRESSION_FORMAT_NONE);
            EXPECT_EQ(m_fileOp->SetCompression(Bstr(path).Get(), COMPRESSION_FORMAT_DEFAULT), S_OK);
        }
        // The uncompressed state opens the file and asks it; the file system's answer comes back.
        const HRESULT direct = DirectCompressionQuery(file);
        EXPECT_EQ(m_fileOp->SetCompression(Bstr(file).Get(), COMPRESSION_FORMAT_NONE), direct);
        EXPECT_EQ(m_fileOp->SetCompression(Bstr(missing).Get(), COMPRESSION_FORMAT_NONE), kFileNotFound);
        EXPECT_EQ(m_fileOp->SetCompression(Bstr(folder).Get(), COMPRESSION_FORMAT_NONE), kAccessDenied);
    }
    else
    {
        ASSERT_EQ(m_fileOp->GetCompression(Bstr(file).Get(), &state), S_OK);
        EXPECT_EQ(state, COMPRESSION_FORMAT_NONE);
        ASSERT_EQ(m_fileOp->SetCompression(Bstr(file).Get(), COMPRESSION_FORMAT_DEFAULT), S_OK);
        ASSERT_EQ(m_fileOp->GetCompression(Bstr(file).Get(), &state), S_OK);
        EXPECT_NE(state, COMPRESSION_FORMAT_NONE);
        ASSERT_EQ(m_fileOp->SetCompression(Bstr(file).Get(), COMPRESSION_FORMAT_NONE), S_OK);
        ASSERT_EQ(m_fileOp->GetCompression(Bstr(file).Get(), &state), S_OK);
        EXPECT_EQ(state, COMPRESSION_FORMAT_NONE);
        EXPECT_EQ(m_fileOp->GetCompression(Bstr(folder).Get(), &state), kAccessDenied);
        EXPECT_EQ(m_fileOp->GetCompression(Bstr(missing).Get(), &state), kFileNotFound);
        EXPECT_EQ(m_fileOp->SetCompression(Bstr(missing).Get(), COMPRESSION_FORMAT_DEFAULT), kFileNotFound);
    }
}

TEST_F(FileOp, SetCompressionOpensWithoutSharing)
{
    const std::wstring file = MakeFile(L"held.txt", "abc");
    // Even a holder that shares everything keeps the file from being opened without sharing.
    const qs::UniqueFile holder = OpenHeld(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_TRUE(holder);
    EXPECT_EQ(m_fileOp->SetCompression(Bstr(file).Get(), COMPRESSION_FORMAT_NONE), kSharingViolation);
    // The state is a 16-bit value: 0x10000 asks for no compression.
    EXPECT_EQ(m_fileOp->SetCompression(Bstr(file).Get(), 0x10000), kSharingViolation);

    const qs::VolumeCompression volume = qs::QueryVolumeCompression(file.c_str());
    const HRESULT compressed = m_fileOp->SetCompression(Bstr(file).Get(), COMPRESSION_FORMAT_DEFAULT);
    if (volume == qs::VolumeCompression::Unsupported)
        EXPECT_EQ(compressed, S_OK) << "nothing to do where the volume cannot compress";
    else
        EXPECT_EQ(compressed, kSharingViolation);

    // GetCompression shares the file with its holder.
    const qs::UniqueFile writer = OpenHeld(file, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(writer);
    LONG state = -1;
    EXPECT_EQ(m_fileOp->GetCompression(Bstr(file).Get(), &state), S_OK);
}

} // namespace
