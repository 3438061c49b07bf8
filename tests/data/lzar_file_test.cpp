/*
 * Runs the packed-file calls against a small archive and against a file on disk. SetUp builds and
 * opens an archive of three members: packed text, a packed member of size 0 and a plain one. Size
 * and load go by name alone, while decode and encode take an open archive handle and a Win32
 * output handle. The encode test loads its own output back to compare it with the source.
 */
#include "data/lzar_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "fixtures/lzar_writer.h"
#include "platform/win32/error.h"
#include "platform/win32/file.h"

namespace {

using fixtures::bytes;

class LzarFileTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    plain = fixtures::sample_text(9000);
    std::vector<fixtures::arc_member> members;
    members.emplace_back("password.ini", fixtures::lzar_pack(plain));
    members.emplace_back("empty.lzt", fixtures::lzar_with_header(0, {}));
    // The first 100 bytes of the text stored unpacked, so this member has no LZAR header.
    members.emplace_back("plain.txt", bytes(plain.begin(), plain.begin() + 100));
    ASSERT_TRUE(data::arc_open(archive, write_raw("p.dta", fixtures::arc_build(members)).c_str()));
  }

  win32::HANDLE create(const std::string& path) {
    // CREATE_ALWAYS empties an existing file, so a decode that writes nothing leaves out.bin empty
    // even after an earlier 9000-byte result.
    return win32::CreateFile(path.c_str(), win32::GENERIC_WRITE, 0, nullptr, win32::CREATE_ALWAYS,
                             win32::FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  static bytes slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(f), {});
  }
  // Decodes a member to a file; the result and what the file holds.
  int32_t decode_member_to_file(const char* name, bytes& out) {
    const std::string path = dir / "out.bin";
    win32::HANDLE h = create(path);
    const data::arc_handle in = data::arc_fopen(name);
    const int32_t r = data::lzar_decode(in, h, nullptr, 0);
    data::arc_fclose(in);
    win32::CloseHandle(h);
    out = slurp(path);
    return r;
  }

  // A member and not a local of SetUp, since the tests look names up in it after SetUp returns.
  data::data_archive archive;
  bytes plain;
};

TEST_F(LzarFileTest, SizeQueryReadsTheHeader) {
  EXPECT_EQ(data::lzar_size("PASSWORD.INI"), 9000);
  EXPECT_EQ(data::lzar_size("empty.lzt"), 0);
  // A member without the packed header and a missing one both give -1 here, whereas lzar_load
  // tells them apart as 0 and -1.
  EXPECT_EQ(data::lzar_size("plain.txt"), -1);
  EXPECT_EQ(data::lzar_size("missing.ini"), -1);
}

TEST_F(LzarFileTest, LoadGivesTheBytesWrittenCutToTheCapacity) {
  std::vector<uint8_t> buf(9100, 0xEE);
  EXPECT_EQ(data::lzar_load("password.ini", buf.data(), 9100), 9000);
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), buf.begin()));
  EXPECT_EQ(buf[9000], 0xEE);
  std::fill(buf.begin(), buf.end(), 0xEE);
  // With room for 123 of the 9000 bytes the load returns 123, and index 123, the first byte past
  // the room, keeps its filler.
  EXPECT_EQ(data::lzar_load("password.ini", buf.data(), 123), 123);
  EXPECT_EQ(buf[123], 0xEE);
  EXPECT_EQ(data::lzar_load("empty.lzt", buf.data(), 10), 0);
  EXPECT_EQ(data::lzar_load("plain.txt", buf.data(), 10), 0);
  EXPECT_EQ(data::lzar_load("missing.ini", buf.data(), 10), -1);
}

TEST_F(LzarFileTest, FileModeWritesTheWholeFileAndReportsFailure) {
  bytes out;
  EXPECT_EQ(decode_member_to_file("password.ini", out), 1);
  EXPECT_EQ(out, plain);
  EXPECT_EQ(decode_member_to_file("empty.lzt", out), 1);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(decode_member_to_file("plain.txt", out), 0);
  EXPECT_TRUE(out.empty());
  win32::file_fault_arm(win32::file_fault::write, win32::ERROR_DISK_FULL, -1);
  EXPECT_EQ(decode_member_to_file("password.ini", out), 0);
  win32::file_fault_clear();
}

TEST_F(LzarFileTest, EncodePacksAWholeHandle) {
  const std::string packed = dir / "packed.lzt";
  // arc_fopen hands out stored bytes, so password.ini is packed a second time here, and one load
  // gives back its packed form and not the text.
  for (const char* source : {"plain.txt", "password.ini"}) {
    win32::HANDLE out = create(packed);
    const data::arc_handle in = data::arc_fopen(source);
    data::arc_fseek(in, 50, 0);   // the encoder packs from the start whatever the position
    EXPECT_EQ(data::lzar_encode(in, out, nullptr, 0), 1);
    data::arc_fclose(in);
    win32::CloseHandle(out);
    std::vector<uint8_t> back(20000);
    const int32_t n = data::lzar_load(packed.c_str(), back.data(), 20000);
    const data::arc_handle again = data::arc_fopen(source);
    std::vector<uint8_t> original(20000);
    EXPECT_EQ(n, data::arc_fread(again, original.data(), 20000)) << source;
    EXPECT_TRUE(std::equal(back.begin(), back.begin() + n, original.begin())) << source;
    data::arc_fclose(again);
  }
}

}  // namespace
