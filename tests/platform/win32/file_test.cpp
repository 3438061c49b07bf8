/*
 * Checks the Win32 file and folder calls against real files on the host, made in temporary
 * folders. Each FileTest starts from its own eight-byte file, opens it through open_for and
 * compares sizes, contents and GetLastError with what Windows callers expect. The last error is
 * read right after the call under test, since a later call may replace it. Handles are closed
 * between steps because an open one takes part in the sharing checks of the next open. The folder
 * test works on process-wide state and puts the current directory back.
 */
#include "platform/win32/file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/temp_folder.h"
#include "platform/win32/error.h"
#include "platform/win32/folder.h"
#include "platform/win32/module.h"
#include "platform/win32/path.h"

namespace {

using namespace win32;

// Does not assert, so tests can also use it for opens that must be refused and check for
// INVALID_HANDLE_VALUE. Without a disposition the file has to exist already.
HANDLE open_for(const std::string& path, DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING) {
  return CreateFile(path.c_str(), access, share, nullptr, disposition, FILE_FLAG_SEQUENTIAL_SCAN,
                    nullptr);
}

// The file is written anew for each test, because some of them truncate, replace or delete it. Its
// bytes equal their offset plus one, so a value read tells where it came from.
class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = dir / "f.bin";
    ASSERT_TRUE(fixtures::write_file(file, {1, 2, 3, 4, 5, 6, 7, 8}));
  }
  temp_folder dir;
  std::string file;
};

// The check runs both ways: each handle's access must be allowed by the other's share mode. In the
// row {W, SR, R, SR} the first handle allows the second to read, but the second does not allow
// writing, which the first already has, so the second open fails.
TEST_F(FileTest, ShareModesAreHonouredBetweenHandles) {
  const DWORD R = GENERIC_READ, W = GENERIC_WRITE, RW = R | W;
  const DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SRW = SR | SW;
  struct {
    DWORD access1, share1, access2, share2;
    bool second_opens;
  } cases[] = {
      {R, SR, R, SR, true},       // shared reading
      {R, SR, W, SRW, false},     // the first refuses writers
      {R, SRW, W, SRW, true},
      {R, 0, R, SRW, false},      // the first shares nothing
      {W, SR, R, SR, false},      // the second refuses the first's writing
      {W, SRW, R, SRW, true},
      {RW, SRW, RW, SR, false},   // the second refuses the first's writing
      {R, SR, R, 0, false},       // the second refuses the first's reading
  };
  for (const auto& c : cases) {
    HANDLE a = open_for(file, c.access1, c.share1);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    HANDLE b = open_for(file, c.access2, c.share2);
    if (c.second_opens) {
      EXPECT_NE(b, INVALID_HANDLE_VALUE) << c.access1 << " " << c.share1 << " " << c.access2;
      CloseHandle(b);
    } else {
      EXPECT_EQ(b, INVALID_HANDLE_VALUE) << c.access1 << " " << c.share1 << " " << c.access2;
      EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    }
    // Closed in every round, so that the next row's first open meets no handle left from this one.
    CloseHandle(a);
  }
  // Closing releases the refusal.
  HANDLE only = open_for(file, R, 0);
  CloseHandle(only);
  // Asking for both accesses and sharing nothing would clash with a handle still counted as open,
  // so success shows that the close released it.
  HANDLE after = open_for(file, RW, 0);
  EXPECT_NE(after, INVALID_HANDLE_VALUE);
  CloseHandle(after);
}

TEST_F(FileTest, ShareModesAreHonouredBetweenProcesses) {
  HANDLE writer = open_for(file, GENERIC_WRITE, 0);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  pid_t child = fork();
  // The child can report only through its exit status, as a test failure recorded in its copy of
  // the process would not reach the parent. It exits with 0 only for a sharing violation, and
  // _exit skips the exit handlers and buffered output copied from the parent.
  if (child == 0) {
    HANDLE h = open_for(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    _exit(h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal fails too, since WIFEXITED is then false.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  CloseHandle(writer);
}

TEST_F(FileTest, DispositionsCreateOpenAndReplace) {
  const std::string fresh = dir / "new.bin";
  // A missing file in an existing folder and a missing folder give different errors:
  // ERROR_FILE_NOT_FOUND here, ERROR_PATH_NOT_FOUND below.
  EXPECT_EQ(open_for(fresh, GENERIC_READ, FILE_SHARE_READ), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(open_for(dir / "no/such/folder.bin", GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  HANDLE h = open_for(fresh, GENERIC_WRITE, 0, OPEN_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The last error has meaning after a successful OPEN_ALWAYS: it must be reset to ERROR_SUCCESS
  // for a new file, overwriting the path error above, and be ERROR_ALREADY_EXISTS for one that was
  // there.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(h, "abc", 3, &n, nullptr));
  EXPECT_EQ(n, 3u);
  CloseHandle(h);

  h = open_for(fresh, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(GetFileSize(h, nullptr), 3u);   // kept
  CloseHandle(h);

  h = open_for(fresh, GENERIC_WRITE, 0, CREATE_ALWAYS);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(GetFileSize(h, nullptr), 0u);   // replaced
  CloseHandle(h);

  // A refused CREATE_ALWAYS leaves the file as it was.
  HANDLE reader = open_for(file, GENERIC_READ, FILE_SHARE_READ);
  // The sharing check has to come before the truncation; otherwise the refused open would still
  // have emptied the file under the reader, and its size would not be 8.
  EXPECT_EQ(open_for(file, GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileSize(reader, nullptr), 8u);
  CloseHandle(reader);
}

TEST_F(FileTest, ReadWriteSeekAndTruncate) {
  HANDLE h = open_for(file, GENERIC_READ | GENERIC_WRITE, 0);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Handles are positive: never in the member-handle range -21..-1.
  EXPECT_GT(reinterpret_cast<intptr_t>(h), 0);
  uint8_t buf[16] = {};
  DWORD n = 0;
  // From offset 2 of 8 bytes a request for 16 yields the 6 that remain, starting with the value 3,
  // and leaves the pointer at the end.
  EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
  EXPECT_TRUE(ReadFile(h, buf, 16, &n, nullptr));
  EXPECT_EQ(n, 6u);
  EXPECT_EQ(buf[0], 3);
  EXPECT_TRUE(ReadFile(h, buf, 16, &n, nullptr));   // at the end: success, 0 bytes
  EXPECT_EQ(n, 0u);
  // The pointer moves to 8 - 3 = 5, then to 5 - 1 = 4. A further move by -10 would land at -6, so
  // it is refused and the pointer stays at 4.
  EXPECT_EQ(SetFilePointer(h, -3, nullptr, FILE_END), 5u);
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_CURRENT), 4u);
  EXPECT_EQ(SetFilePointer(h, -10, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 4u);   // unchanged
  // Cuts the file at the current pointer, so the 4 checked above becomes the new size.
  EXPECT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 4u);
  CloseHandle(h);

  HANDLE ro = open_for(file, GENERIC_READ, FILE_SHARE_READ);
  EXPECT_FALSE(WriteFile(ro, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(ro);
  // Closing the same handle twice fails the second time and changes nothing else here.
  EXPECT_FALSE(CloseHandle(ro));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FileTest, ArmedFaultsFailTheCall) {
  HANDLE h = open_for(file, GENERIC_READ | GENERIC_WRITE, 0);
  // An armed fault fails one write with the given error and is then spent, so the same write
  // succeeds when repeated.
  file_fault_arm(file_fault::write, ERROR_DISK_FULL);
  DWORD n = 0;
  EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_TRUE(WriteFile(h, "x", 1, &n, nullptr));   // used up
  CloseHandle(h);
  // Leaves no armed fault behind for the tests that follow in this process.
  file_fault_clear();
}

// The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
uint64_t as_u64(const FILETIME& t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

TEST_F(FileTest, FileTimesCountFrom1601) {
  struct timespec times[2] = {{1000000000, 0}, {1100000000, 500}};   // access, write
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  HANDLE h = open_for(file, GENERIC_READ, FILE_SHARE_READ);
  FILETIME created{}, accessed{}, written{};
  ASSERT_TRUE(GetFileTime(h, &created, &accessed, &written));
  // FILETIME counts units of 100 ns from 1601, and 11644473600 is the number of seconds from there
  // to the Unix epoch. The 500 ns given for the write time therefore add 5 units.
  EXPECT_EQ(as_u64(accessed), (1000000000ull + 11644473600ull) * 10000000ull);
  EXPECT_EQ(as_u64(written), (1100000000ull + 11644473600ull) * 10000000ull + 5);
  // utimensat sets only the access and write times, so creation can only be bounded from below.
  // The bound lies after both set times, so neither of them can pass for it.
  EXPECT_GT(as_u64(created), (1600000000ull + 11644473600ull) * 10000000ull);   // made today
  CloseHandle(h);
}

TEST_F(FileTest, AttributesAreRecordedAndDeleteHonoursSharing) {
  EXPECT_EQ(GetFileAttributes(file.c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(SetFileAttributes(file.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(GetFileAttributes(file.c_str()), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(GetFileAttributes(dir.path().c_str()), FILE_ATTRIBUTE_DIRECTORY);

  // Deleting counts as an access of its own: a handle that shares only reading blocks it, while
  // one opened with FILE_SHARE_DELETE lets it through even while open.
  HANDLE h = open_for(file, GENERIC_READ, FILE_SHARE_READ);
  EXPECT_FALSE(DeleteFile(file.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  CloseHandle(h);
  h = open_for(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE);
  EXPECT_TRUE(DeleteFile(file.c_str()));
  CloseHandle(h);
  EXPECT_FALSE(DeleteFile(file.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileTest, NamesMatchWithoutCaseWhenTheExactOneIsMissing) {
  HANDLE h = open_for(dir / "F.BIN", GENERIC_READ, FILE_SHARE_READ);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileSize(h, nullptr), 8u);
  CloseHandle(h);
  // Replacing under another spelling replaces the file that is there.
  h = open_for(dir.path() + "\\F.Bin", GENERIC_WRITE, 0, CREATE_ALWAYS);
  CloseHandle(h);
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
}

TEST(Folders, ModuleTempCurrentAndDrive) {
  char buf[4096];
  DWORD n = GetModuleFileName(nullptr, buf, sizeof buf);
  ASSERT_GT(n, 3u);
  EXPECT_EQ(std::string(buf, 3), "C:\\");
  EXPECT_NE(std::string(buf).find("test_platform_win32"), std::string::npos);
  char tiny[5];
  // When the buffer is too small the result is the buffer's size, 5, and the text is cut to 4
  // characters plus the terminator.
  EXPECT_EQ(GetModuleFileName(nullptr, tiny, sizeof tiny), 5u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::strlen(tiny), 4u);

  n = GetTempPath(sizeof buf, buf);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(buf[n - 1], '\\');
  // On success the length excludes the terminator; when the room is too small the size returned
  // includes it, hence one more.
  EXPECT_EQ(GetTempPath(2, tiny), n + 1);   // too small: the size needed

  temp_folder dir;
  // The current directory belongs to the whole process, so it is saved and restored before the
  // temporary folder is cleaned up at the end of the test.
  char saved[4096];
  ASSERT_GT(GetCurrentDirectory(sizeof saved, saved), 0u);
  ASSERT_TRUE(SetCurrentDirectory(dir.path().c_str()));
  GetCurrentDirectory(sizeof buf, buf);
  // Compared with the canonical path, because the folder may be reached through a symbolic link
  // that the reported current directory has resolved.
  EXPECT_EQ(host_path(buf), std::filesystem::canonical(dir.path()).string());
  EXPECT_TRUE(SetCurrentDirectory(saved));

  EXPECT_EQ(GetDriveType("C:\\"), DRIVE_FIXED);
  EXPECT_EQ(GetDriveType(dir.path().c_str()), DRIVE_FIXED);
  EXPECT_EQ(GetDriveType("/no/such/root/here"), DRIVE_NO_ROOT_DIR);
}

}  // namespace
