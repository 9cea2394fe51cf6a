// qsctl's file commands run as their own process against the registered module, on files in a
// folder of the build tree made for each test.
#include <gtest/gtest.h>

#include <optional>

#include "QSFramework/com/Handles.h"
#include "QsctlProcess.h"
#include "console/core/UnixPaths.h"

namespace
{

// The bytes of a small binary file: an odd length, a zero and a byte above 0x7f.
const std::string kContent("hello\0world\xff!", 13);
const std::string kContentBase64 = "aGVsbG8Ad29ybGT/IQ==";

class QsctlFileOp : public testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t buildDir[MAX_PATH] = {};
        const DWORD length = ::GetEnvironmentVariableW(L"QS_BUILD_DIR", buildDir, MAX_PATH);
        ASSERT_TRUE(length > 0 && length < MAX_PATH) << "QS_BUILD_DIR is not set; run the tests through CTest";
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = test->name();
        m_unixDir = std::wstring(buildDir) + L"/qsctl-tests";
        ::CreateDirectoryW(qsctl::UnixPathToWindows(m_unixDir).c_str(), nullptr);
        m_unixDir += L"/" + std::wstring(name.begin(), name.end()) + L"-" + std::to_wstring(::GetCurrentProcessId());
        m_dir = qsctl::UnixPathToWindows(m_unixDir);
        ASSERT_TRUE(::CreateDirectoryW(m_dir.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
    }

    void TearDown() override
    {
        if (m_dir.empty())
            return;
        WIN32_FIND_DATAW found{};
        qs::UniqueFind find(::FindFirstFileW((m_dir + L"\\*").c_str(), &found));
        for (bool more = find.IsValid(); more; more = ::FindNextFileW(find.Get(), &found))
        {
            const std::wstring path = m_dir + L"\\" + found.cFileName;
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                ::DeleteFileW(path.c_str());
            else if (found.cFileName != std::wstring(L".") && found.cFileName != std::wstring(L".."))
                ::RemoveDirectoryW(path.c_str());
        }
        find.Reset();
        ::RemoveDirectoryW(m_dir.c_str());
    }

    std::wstring Path(const std::wstring& name) const { return m_dir + L"\\" + name; }
    std::wstring UnixPath(const std::wstring& name) const { return m_unixDir + L"/" + name; }

    void Write(const std::wstring& name, const std::string& bytes) const
    {
        qs::UniqueFile file(::CreateFileW(Path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(file.IsValid());
        DWORD written = 0;
        ASSERT_TRUE(::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    }

    std::optional<std::string> Read(const std::wstring& name) const
    {
        qs::UniqueFile file(
            ::CreateFileW(Path(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!file)
            return std::nullopt;
        std::string bytes(1 << 16, '\0');
        DWORD read = 0;
        ::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
        bytes.resize(read);
        return bytes;
    }

    std::string JsonPath(const std::wstring& name) const { return JsonPathText(Path(name)); }

    std::wstring m_unixDir;
    std::wstring m_dir;
};

TEST_F(QsctlFileOp, CopyThenReadGivesTheSameBytes)
{
    const std::wstring source = L"d\u00e9j\u00e0 \u65e5.bin"; // a space and non-ASCII in the name
    Write(source, kContent);

    QsctlRun run = RunQsctlProcess({L"copy", Path(source), Path(L"copy.bin")});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out, Utf8(L"Copied " + Path(source) + L" to " + Path(L"copy.bin") + L"\n"));
    EXPECT_EQ(Read(L"copy.bin"), kContent);

    run = RunQsctlProcess({L"read", Path(L"copy.bin")});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out, kContent) << "the raw bytes, by the BSTR's byte length";

    run = RunQsctlProcess({L"read", Path(L"copy.bin"), L"--out", Path(L"out.bin")});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(Read(L"out.bin"), kContent);
    EXPECT_EQ(run.out, Utf8(L"Wrote 13 bytes of " + Path(L"copy.bin") + L" to " + Path(L"out.bin") + L"\n"));

    run = RunQsctlProcess({L"read", Path(L"copy.bin"), L"--json"});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out,
              "{\"path\":\"" + JsonPath(L"copy.bin") + "\",\"bytes\":13,\"base64\":\"" + kContentBase64 + "\"}\n");
}

TEST_F(QsctlFileOp, ReadOfAnEmptyFileAndOfAMissingOne)
{
    Write(L"empty.txt", "");
    QsctlRun run = RunQsctlProcess({L"read", Path(L"empty.txt")});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out, "");
    run = RunQsctlProcess({L"read", Path(L"empty.txt"), L"--json"});
    EXPECT_EQ(run.out, "{\"path\":\"" + JsonPath(L"empty.txt") + "\",\"bytes\":0,\"base64\":\"\"}\n");

    run = RunQsctlProcess({L"read", Path(L"missing.txt")});
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(Utf8(L"qsctl: IFileOp::GetFileData(" + Path(L"missing.txt") + L") failed: 0x80070002 ")),
              std::string::npos)
        << run.err;
}

TEST_F(QsctlFileOp, CopyRefusesToOverwriteWhenAsked)
{
    Write(L"a.bin", kContent);
    Write(L"b.bin", "old");
    QsctlRun run = RunQsctlProcess({L"copy", Path(L"a.bin"), Path(L"b.bin"), L"--no-overwrite"});
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.err.find("failed: 0x80070050 "), std::string::npos) << run.err;
    EXPECT_EQ(Read(L"b.bin"), "old");

    run = RunQsctlProcess({L"copy", Path(L"a.bin"), Path(L"b.bin"), L"--no-overwrite", L"--json"});
    EXPECT_EQ(run.out.rfind("{\"error\":{\"operation\":\"IFileOp::CopyFile(" + JsonPath(L"a.bin") + ", " +
                                JsonPath(L"b.bin") + ")\",\"hresult\":\"0x80070050\",\"message\":\"",
                            0),
              0u)
        << run.out;

    run = RunQsctlProcess({L"copy", Path(L"a.bin"), Path(L"b.bin"), L"--json"});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out,
              "{\"copied\":\"" + JsonPath(L"a.bin") + "\",\"to\":\"" + JsonPath(L"b.bin") + "\",\"overwrite\":true}\n");
    EXPECT_EQ(Read(L"b.bin"), kContent);
}

TEST_F(QsctlFileOp, MoveFlagsReachMoveFileEx)
{
    Write(L"a.bin", kContent);
    Write(L"b.bin", "old");
    QsctlRun run = RunQsctlProcess({L"move", Path(L"a.bin"), Path(L"b.bin")});
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.err.find(", 0) failed: 0x800700B7 "), std::string::npos) << run.err;
    EXPECT_EQ(Read(L"b.bin"), "old");

    run = RunQsctlProcess({L"move", Path(L"a.bin"), Path(L"b.bin"), L"--replace", L"--write-through", L"--json"});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out, "{\"moved\":\"" + JsonPath(L"a.bin") + "\",\"to\":\"" + JsonPath(L"b.bin") +
                           "\",\"flags\":9,\"flagNames\":[\"replace\",\"write-through\"]}\n");
    EXPECT_FALSE(Read(L"a.bin").has_value());
    EXPECT_EQ(Read(L"b.bin"), kContent);

    run = RunQsctlProcess({L"move", Path(L"b.bin"), Path(L"c.bin")});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out, Utf8(L"Moved " + Path(L"b.bin") + L" to " + Path(L"c.bin") + L"\n"));
    EXPECT_EQ(Read(L"c.bin"), kContent);

    run = RunQsctlProcess({L"move", Path(L"c.bin")});
    EXPECT_EQ(run.exitCode, 2u) << "a move without a destination is only a delayed delete";
    EXPECT_EQ(Read(L"c.bin"), kContent);
}

TEST_F(QsctlFileOp, DeleteRemovesAFileButNotAFolder)
{
    Write(L"a.bin", kContent);
    QsctlRun run = RunQsctlProcess({L"delete", Path(L"a.bin")});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out, Utf8(L"Deleted " + Path(L"a.bin") + L"\n"));
    EXPECT_FALSE(Read(L"a.bin").has_value());

    run = RunQsctlProcess({L"delete", Path(L"a.bin"), L"--json"});
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.out.find("\"hresult\":\"0x80070002\""), std::string::npos) << run.out;

    ASSERT_TRUE(::CreateDirectoryW(Path(L"sub").c_str(), nullptr));
    run = RunQsctlProcess({L"delete", Path(L"sub")});
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.err.find(Utf8(L"IFileOp::DeleteItem(" + Path(L"sub") + L") failed: 0x8007")), std::string::npos)
        << run.err;
    EXPECT_NE(::GetFileAttributesW(Path(L"sub").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(QsctlFileOp, CompressionIsShownAndARequestThatDidNotApplyFails)
{
    Write(L"a.bin", kContent);
    QsctlRun run = RunQsctlProcess({L"compression", Path(L"a.bin")});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out, Utf8(Path(L"a.bin") + L": compression none (0)\n"));
    run = RunQsctlProcess({L"compression", Path(L"a.bin"), L"--json"});
    EXPECT_EQ(run.out, "{\"path\":\"" + JsonPath(L"a.bin") + "\",\"state\":0,\"compression\":\"none\"}\n");

    DWORD flags = 0;
    const std::wstring root = m_dir.substr(0, 3);
    const bool compresses = ::GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
                            (flags & FILE_FILE_COMPRESSION);
    run = RunQsctlProcess({L"compression", Path(L"a.bin"), L"--set", L"lznt1"});
    if (compresses)
    {
        EXPECT_EQ(run.exitCode, 0u) << run.err;
        EXPECT_EQ(run.out, Utf8(Path(L"a.bin") + L": compression lznt1 (2)\n"));
    }
    else
    {
        // The module answers S_OK without a change here; qsctl reads the state back and says so.
        EXPECT_EQ(run.exitCode, 1u);
        EXPECT_NE(run.err.find(Utf8(Path(L"a.bin") + L" is still none after asking for lznt1")), std::string::npos)
            << run.err;
        run = RunQsctlProcess({L"compression", Path(L"a.bin"), L"--set", L"lznt1", L"--json"});
        EXPECT_EQ(run.exitCode, 1u);
        EXPECT_EQ(run.out.rfind("{\"error\":{\"operation\":\"IFileOp::SetCompression(" + JsonPath(L"a.bin") +
                                    ", 2)\",\"hresult\":\"0x80070032\",\"message\":\"" + JsonPath(L"a.bin") +
                                    " is still none after asking for lznt1",
                                0),
                  0u)
            << run.out;
    }

    run = RunQsctlProcess({L"compression", Path(L"a.bin"), L"--set", L"zip"});
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_NE(run.err.find("--set takes none, default or lznt1"), std::string::npos) << run.err;
}

TEST_F(QsctlFileOp, CompressionOfAMissingFileFailsWithTheSystemsError)
{
    for (const wchar_t* set : {L"", L"none", L"lznt1"})
    {
        SCOPED_TRACE(testing::Message() << "--set '" << set << "'");
        std::vector<std::wstring> args = {L"compression", Path(L"missing.bin")};
        if (*set)
            args.insert(args.end(), {L"--set", set});
        QsctlRun run = RunQsctlProcess(args);
        EXPECT_EQ(run.exitCode, 1u);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(Utf8(L"(" + Path(L"missing.bin") + L") failed: 0x80070002 ")), std::string::npos)
            << run.err;

        args.push_back(L"--json");
        run = RunQsctlProcess(args);
        EXPECT_EQ(run.exitCode, 1u);
        EXPECT_EQ(run.out.rfind("{\"error\":{\"operation\":\"", 0), 0u) << run.out;
        EXPECT_NE(run.out.find("(" + JsonPath(L"missing.bin") + ")\",\"hresult\":\"0x80070002\",\"message\":\""),
                  std::string::npos)
            << run.out;
    }
}

TEST_F(QsctlFileOp, LauncherUnixPathsBecomeWindowsPaths)
{
    Write(L"a.bin", kContent);
    const std::vector<std::wstring> launcher = {std::wstring(qsctl::kUnixPathsVariable) + L"=1"};
    QsctlRun run = RunQsctlProcess({L"read", UnixPath(L"a.bin"), L"--json"}, launcher);
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out,
              "{\"path\":\"" + JsonPath(L"a.bin") + "\",\"bytes\":13,\"base64\":\"" + kContentBase64 + "\"}\n");

    run = RunQsctlProcess({L"copy", UnixPath(L"a.bin"), UnixPath(L"b.bin")}, launcher);
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out, Utf8(L"Copied " + Path(L"a.bin") + L" to " + Path(L"b.bin") + L"\n"));

    // Without the launcher's request the argument stays as it was typed.
    run = RunQsctlProcess({L"delete", UnixPath(L"b.bin")});
    EXPECT_EQ(run.out, Utf8(L"Deleted " + UnixPath(L"b.bin") + L"\n"));
}

} // namespace
