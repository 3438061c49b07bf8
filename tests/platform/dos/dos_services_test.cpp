// DOS's file services through int 21h and the run time above them.
#include <fstream>
#include <sstream>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/temp_folder.h"
#include "platform/dos/dos_services.h"
#include "platform/dos/runtime.h"
#include "platform/dos/test_hooks.h"
#include "tests/platform/dos/guest_kit.h"
#include "tests/platform/dos/machine_fixture.h"

namespace {

using namespace dos_test;

// A DOS call with a name (and a second name for rename); its registers.
dos::regs dos_call(uint8_t function, const char* name = nullptr, uint8_t al = 0, const char* other = nullptr) {
  // Names are passed as flat pointers, so DS gets the program's data selector, which the hook
  // further down also checks. EDX holds the name and EDI the new name of a rename.
  dos::regs r;
  r.set_ah(function);
  r.set_al(al);
  r.ds = dos::data_selector();
  r.edx = reinterpret_cast<uintptr_t>(name);
  r.edi = reinterpret_cast<uintptr_t>(other);
  dos::int21(r);
  return r;
}

// EBX holds the handle, ECX the count and EDX the buffer. For a seek (42h) AL is the origin, and
// the default count and buffer make an offset of 0, so the call goes to the origin itself.
dos::regs handle_call(uint8_t function, uint16_t handle, uint32_t count = 0, void* buffer = nullptr,
                      uint8_t al = 0) {
  dos::regs r;
  r.set_ah(function);
  r.set_al(al);
  r.ebx = handle;
  r.ecx = count;
  r.edx = reinterpret_cast<uintptr_t>(buffer);
  dos::int21(r);
  return r;
}

// The error of a failed call, 0 when it succeeded.
uint16_t error_of(const dos::regs& r) { return r.carry() ? r.ax() : 0; }

// The host's absolute path goes behind C:, so /tmp/a becomes C:\tmp\a. This relies on drive C:
// starting at the host's root.
std::string dos_form(const std::string& host) {
  std::string out = "C:";
  for (char c : host) out.push_back(c == '/' ? '\\' : c);
  return out;
}

// Opened as binary so that line ends compare byte for byte. A file that cannot be opened reads as
// an empty string.
std::string read_host(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test gets its own folder: dir names a file for the host, and at() names the same file for
// the guest.
class DosServices : public machine_test {
 protected:
  temp_folder dir;
  std::string at(const std::string& name) const { return dos_form(dir / name); }
};

TEST_F(DosServices, FilesThroughTheirLifeAndTheirErrors) {
  // The strings live outside the guest's function, so the pointers put in registers stay valid for
  // the whole run. The last name lies in a folder that does not exist, which DOS reports
  // differently from a missing file.
  const std::string file = at("data.bin"), renamed = at("moved.bin"), missing_folder = at("none\\x.bin");
  const std::string folder = dir.path();
  EXPECT_EQ(run([&] {
              dos::regs r = dos_call(0x3C, file.c_str());
              EXPECT_EQ(error_of(r), 0);
              const uint16_t h = r.ax();
              char text[] = "0123456789";
              EXPECT_EQ(handle_call(0x40, h, 10, text).ax(), 10);
              EXPECT_EQ(error_of(handle_call(0x3E, h)), 0);
              // The first close freed the handle, so the second one finds nothing to close.
              EXPECT_EQ(error_of(handle_call(0x3E, h)), dos::dos_error::invalid_handle);

              r = dos_call(0x3D, file.c_str(), 0);
              const uint16_t in = r.ax();
              // Bit 7 clear means a file and not a device; bit 6 set means nothing has been
              // written through the handle.
              EXPECT_EQ(handle_call(0x44, in, 0, nullptr, 0x00).dx() & 0xC0, 0x40);   // a file, not written
              // Seeks from each origin answer DX:AX.
              dos::regs seek = handle_call(0x42, in, 0, nullptr, 2);
              EXPECT_EQ(seek.ax(), 10);
              // The registers of the first answer are used again because EBX still holds the
              // handle.
              seek.set_ah(0x42);
              seek.set_al(0);
              seek.ecx = 0;
              seek.edx = 4;
              dos::int21(seek);
              EXPECT_EQ(seek.ax(), 4);
              char back[8] = {};
              // Three bytes from position 4 give "456" and leave the position at 7.
              EXPECT_EQ(handle_call(0x3F, in, 3, back).ax(), 3);
              EXPECT_STREQ(back, "456");
              seek.set_ah(0x42);
              seek.set_al(1);
              // The offset is signed and spans both registers: FFFFFFFEh is -2, and from position
              // 7 that gives 5.
              seek.ecx = 0xFFFF;   // CX:DX = -2
              seek.edx = 0xFFFE;
              dos::int21(seek);
              EXPECT_EQ(seek.ax(), 5);
              // Writing to a handle opened for reading is refused.
              EXPECT_EQ(error_of(handle_call(0x40, in, 1, text)), dos::dos_error::access_denied);
              // The refused write leaves the handle usable for reading.
              EXPECT_EQ(error_of(handle_call(0x3F, in, 3, back, 0)), 0);
              handle_call(0x3E, in);

              // A name with forward slashes and no drive letter works too; it is looked up on the
              // current drive.
              EXPECT_EQ(error_of(dos_call(0x3D, (folder + "/nothing").c_str())), dos::dos_error::file_not_found);
              EXPECT_EQ(error_of(dos_call(0x3D, missing_folder.c_str())), dos::dos_error::path_not_found);
              // 3 is not one of the access modes, which are 0 for reading, 1 for writing and 2 for
              // both.
              EXPECT_EQ(error_of(dos_call(0x3D, file.c_str(), 3)), dos::dos_error::invalid_access);
              EXPECT_EQ(error_of(dos_call(0x3D, folder.c_str())), dos::dos_error::access_denied);
              EXPECT_EQ(error_of(dos_call(0x56, file.c_str(), 0, renamed.c_str())), 0);
              EXPECT_EQ(error_of(dos_call(0x3D, file.c_str())), dos::dos_error::file_not_found);
              // The old name is created again, so the next rename meets an existing target. It is
              // refused, not overwritten.
              dos_call(0x3C, file.c_str());
              EXPECT_EQ(error_of(dos_call(0x56, file.c_str(), 0, renamed.c_str())), dos::dos_error::access_denied);
              EXPECT_EQ(error_of(dos_call(0x41, renamed.c_str())), 0);
              EXPECT_EQ(error_of(dos_call(0x41, renamed.c_str())), dos::dos_error::file_not_found);
              EXPECT_EQ(error_of(dos_call(0x41, missing_folder.c_str())), dos::dos_error::path_not_found);
              return 0;
            }),
            0);
  // What is left is the file created the second time, which nothing was written to.
  EXPECT_EQ(read_host(dir / "data.bin"), "");
}

TEST_F(DosServices, AWriteOfNothingEndsTheFileAtThePosition) {
  const std::string file = at("cut.bin");
  ASSERT_TRUE(fixtures::write_file(dir / "cut.bin", {1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(run([&] {
              const uint16_t h = dos_call(0x3D, file.c_str(), 2).ax();
              // This first seek stays at position 0; it fills the registers for the seek to 2 that
              // follows.
              dos::regs seek = handle_call(0x42, h, 0, nullptr, 0);
              seek.set_ah(0x42);
              seek.set_al(0);
              seek.ecx = 0;
              seek.edx = 2;
              dos::int21(seek);
              // A count of 0 does not mean doing nothing: DOS cuts the file at the position, so of
              // six bytes the first two stay.
              EXPECT_EQ(error_of(handle_call(0x40, h, 0, nullptr)), 0);
              // Cutting the file counts as writing, so bit 6 is now clear.
              EXPECT_EQ(handle_call(0x44, h, 0, nullptr, 0).dx() & 0x40, 0);   // written now
              handle_call(0x3E, h);
              return 0;
            }),
            0);
  // The length is given so that the string is compared as exactly two bytes.
  EXPECT_EQ(read_host(dir / "cut.bin"), std::string("\x01\x02", 2));
}

TEST_F(DosServices, FoldersDrivesAndTheCurrentFolder) {
  std::filesystem::create_directories(dir / "Game/Data");
  std::filesystem::create_directories(dir / "disc/FILES");
  ASSERT_TRUE(fixtures::write_file(dir / "Game/Data/VMDATA.DTA", {7}));
  ASSERT_TRUE(fixtures::write_file(dir / "disc/FILES/intro.dta", {9}));
  std::filesystem::create_directories(dir / "Game/full");
  ASSERT_TRUE(fixtures::write_file(dir / "Game/full/keep.txt", {}));
  // Set before run(), as the machine takes its drives from this configuration.
  config.drives['D'] = dir / "disc";
  const std::string game = at("game");
  // 47h gives the folder with neither the drive nor the first backslash, so the leading slash is
  // dropped here.
  const std::string root = dir.path().substr(1);   // "tmp/korva-..." as 47h gives it
  EXPECT_EQ(run([&] {
              // 19h counts drives from 0 for A:, so C: is 2.
              EXPECT_EQ(dos_call(0x19).al(), 2);   // C:
              EXPECT_EQ(error_of(dos_call(0x3B, game.c_str())), 0);
              char here[64];
              dos::regs r;
              r.set_ah(0x47);
              // For 47h, 0 means the current drive and 1 means A:.
              r.set_dl(0);
              r.esi = reinterpret_cast<uintptr_t>(here);
              dos::int21(r);
              EXPECT_EQ(error_of(r), 0);
              // The guest asked for "game", yet the answer has the folder's spelling on the host.
              std::string expected = root + "/Game";
              for (char& c : expected) c = c == '/' ? '\\' : c;
              EXPECT_EQ(std::string(here), expected);
              // Relative names, in any case, from the current folder.
              EXPECT_EQ(error_of(dos_call(0x3D, "DATA\\vmdata.dta")), 0);
              EXPECT_EQ(error_of(dos_call(0x3D, "..\\GAME\\Data\\VmData.Dta")), 0);
              // Folders that are not empty, or current, or missing, stay.
              EXPECT_EQ(error_of(dos_call(0x3A, "full")), dos::dos_error::access_denied);
              EXPECT_EQ(error_of(dos_call(0x3A, "nothing")), dos::dos_error::path_not_found);
              dos_call(0x3B, "data");
              // The current folder is refused with an error of its own, ahead of the one for a
              // folder that is not empty.
              EXPECT_EQ(error_of(dos_call(0x3A, ".")), dos::dos_error::current_directory);
              // Back in Game, "data" is no longer current, so the next refusal is about the file
              // inside it.
              dos_call(0x3B, "..");
              EXPECT_EQ(error_of(dos_call(0x3A, "data")), dos::dos_error::access_denied);   // holds a file
              // A drive of KORVA_DOS_DRIVES, and one mapped to nothing.
              EXPECT_EQ(error_of(dos_call(0x3D, "D:\\files\\INTRO.DTA")), 0);
              EXPECT_EQ(error_of(dos_call(0x3D, "E:\\intro.dta")), dos::dos_error::path_not_found);
              dos::regs select;
              select.set_ah(0x0E);
              // 0Eh counts from 0, so D: is 3 here, while the 47h call below counts from 1 and
              // needs 4.
              select.set_dl(3);
              dos::int21(select);
              EXPECT_EQ(dos_call(0x19).al(), 3);
              // The relative name now starts at the root of D:, which is the host's disc folder.
              EXPECT_EQ(error_of(dos_call(0x3D, "files\\intro.dta")), 0);
              EXPECT_EQ(error_of(dos_call(0x3B, "\\files")), 0);
              char there[64];
              r.set_ah(0x47);
              r.set_dl(4);
              r.esi = reinterpret_cast<uintptr_t>(there);
              dos::int21(r);
              // Again the host's spelling, although the folder was entered as "\files".
              EXPECT_STREQ(there, "FILES");
              return 0;
            }),
            0);
}

TEST_F(DosServices, TheHandleTableFillsUp) {
  // Five handles are taken from the start by DOS's standard devices, so a table of 8 leaves room
  // for three files: 5, 6 and 7.
  config.file_handles = 8;
  const std::string file = at("a.txt");
  ASSERT_TRUE(fixtures::write_file(dir / "a.txt", {1}));
  EXPECT_EQ(run([&] {
              uint16_t last = 0;
              for (int i = 0; i < 3; ++i) {
                const dos::regs r = dos_call(0x3D, file.c_str());
                EXPECT_EQ(error_of(r), 0);
                last = r.ax();
              }
              EXPECT_EQ(last, 7);
              EXPECT_EQ(error_of(dos_call(0x3D, file.c_str())), dos::dos_error::too_many_open_files);
              // A duplicate needs a free entry of its own, so it fails just as an open does.
              EXPECT_EQ(error_of(handle_call(0x45, last)), dos::dos_error::too_many_open_files);
              handle_call(0x3E, 6);
              // The duplicate takes the lowest free number, the 6 that was just closed.
              const dos::regs twin = handle_call(0x45, last);
              EXPECT_EQ(twin.ax(), 6);
              // The run time turns a DOS failure into -1 and keeps the error code for
              // last_error().
              EXPECT_EQ(dos::open(file.c_str(), dos::read_only), -1);
              EXPECT_EQ(dos::last_error(), dos::dos_error::too_many_open_files);
              return 0;
            }),
            0);
}

// Global, like the vector below, because the hook is a plain function and cannot capture. It
// records the name as the hook received it.
std::string hooked_name;
// The handler that was there before the hook. It must be filled in before the hook is installed,
// or a call passed on would have nowhere to go.
dos::far_ptr dos_itself;

// Serves "MEMBER.DAT" as handle 99 and passes everything else on.
void hook(dos::regs& r) {
  const char* name = reinterpret_cast<const char*>(r.edx);
  // EDX holds a name only for some functions, so the function number is tested before the pointer
  // is followed.
  if (r.ah() == 0x3D && name && strcasecmp(name, "member.dat") == 0 && r.ds == dos::data_selector()) {
    hooked_name = name;
    // Carry clear tells the caller that the open succeeded and AX is a handle.
    r.set_carry(false);
    r.set_ax(99);
    return;
  }
  // The same registers are passed on, so DOS's answer goes straight back to the caller.
  dos::call(dos_itself, r);
}

TEST_F(DosServices, AHookInFrontServesOneNameAndPassesTheRest) {
  const std::string file = at("plain.txt");
  ASSERT_TRUE(fixtures::write_file(dir / "plain.txt", {'x'}));
  EXPECT_EQ(run([&] {
              dos_itself = get_vector(0x21);
              EXPECT_TRUE(set_vector(0x21, hook));
              // 99 can come only from the hook, which shows that the run time opens files through
              // the interrupt 21h vector and does not go round it.
              EXPECT_EQ(dos::open("Member.Dat", dos::read_only | dos::binary), 99);
              EXPECT_EQ(hooked_name, "Member.Dat");
              const int h = dos::open(file.c_str(), dos::read_only);
              EXPECT_GE(h, 5);
              char c = 0;
              EXPECT_EQ(dos::read(h, &c, 1), 1);
              EXPECT_EQ(c, 'x');
              EXPECT_EQ(dos::open("nothing.dat", dos::read_only), -1);
              EXPECT_EQ(dos::last_error(), dos::dos_error::file_not_found);
              set_vector(0x21, dos_itself);
              // With the old vector back in place the same name fails, since there is no such file
              // on disk.
              EXPECT_EQ(dos::open("member.dat", dos::read_only), -1);
              return 0;
            }),
            0);
}

TEST_F(DosServices, TextModeTurnsCrLfIntoLfAndStopsAtCtrlZ) {
  const std::string list = at("unplacer.lst"), out = at("out.txt");
  // 23 bytes with a CR LF, a bare LF, an empty line and a ^Z with text after it. The escape ends
  // at 1A because g is not a hex digit.
  const std::string bytes = "one\r\ntwo\n\r\nthree\r\n\x1Agone";
  ASSERT_TRUE(fixtures::write_file(dir / "unplacer.lst", std::vector<uint8_t>(bytes.begin(), bytes.end())));
  EXPECT_EQ(run([&] {
              int h = dos::open(list.c_str(), dos::read_only);
              // The length counts the bytes on disk, not the characters a text read would give.
              EXPECT_EQ(dos::filelength(h), long(bytes.size()));
              char buffer[64] = {};
              // 4 for "one", 4 for "two", 1 for the empty line and 6 for "three" make 15. The bare
              // LF stays as it is, and nothing from the ^Z on is delivered.
              EXPECT_EQ(dos::read(h, buffer, sizeof buffer), 15);
              EXPECT_EQ(std::string(buffer, 15), "one\ntwo\n\nthree\n");
              EXPECT_EQ(dos::read(h, buffer, sizeof buffer), 0);   // the ^Z ends it for good
              dos::close(h);
              h = dos::open(list.c_str(), dos::read_only | dos::binary);
              EXPECT_EQ(dos::read(h, buffer, sizeof buffer), int(bytes.size()));
              dos::close(h);
              // A CR that ends one read still meets its LF, which the read takes.
              h = dos::open(list.c_str(), dos::read_only);
              // The first four bytes on disk end with the CR. The read takes the LF as well and
              // gives one line end, so the next read starts at "two" and not at a stray LF.
              EXPECT_EQ(dos::read(h, buffer, 4), 4);
              EXPECT_EQ(std::string(buffer, 4), "one\n");
              EXPECT_EQ(dos::read(h, buffer, 1), 1);
              EXPECT_EQ(buffer[0], 't');
              dos::close(h);
              dos::stream* s = dos::fopen(list.c_str(), "r");
              char line[16];
              EXPECT_STREQ(dos::fgets(line, sizeof line, s), "one\n");
              EXPECT_STREQ(dos::fgets(line, sizeof line, s), "two\n");
              EXPECT_EQ(dos::fclose(s), 0);
              h = dos::open(out.c_str(), dos::write_only | dos::create | dos::truncate);
              // The result counts the characters handed in, 4, although each LF becomes CR LF and
              // six bytes reach the file.
              EXPECT_EQ(dos::write(h, "a\nb\n", 4), 4);
              dos::close(h);
              // Write-only without create: an existing file, kept as it is.
              h = dos::open(out.c_str(), dos::write_only);
              // Without truncate the write replaces the first byte and leaves the rest.
              EXPECT_EQ(dos::write(h, "A", 1), 1);
              dos::close(h);
              EXPECT_EQ(dos::open(at("none.txt").c_str(), dos::write_only), -1);
              return 0;
            }),
            0);
  EXPECT_EQ(read_host(dir / "out.txt"), "A\r\nb\r\n");
}

TEST_F(DosServices, TextReadsOfOneByteGoOnPastEachLineEnd) {
  const std::string list = at("game.ini");
  // Covers a CR LF, a CR in front of a CR LF, and a CR as the last byte of the file.
  const std::string bytes = "one\r\ntwo\r\r\nx\r";
  ASSERT_TRUE(fixtures::write_file(dir / "game.ini", std::vector<uint8_t>(bytes.begin(), bytes.end())));
  EXPECT_EQ(run([&] {
              // Read a byte at a time, as a line reader without a buffer does:
              // a read answers 0 only at the end of the file.
              const int h = dos::open(list.c_str(), dos::read_only);
              std::string got;
              char c;
              while (dos::read(h, &c, 1) == 1) got.push_back(c);
              // Only a CR directly before an LF is dropped; the other two come through. A read
              // that dropped a CR and answered 0 would end the loop too soon.
              EXPECT_EQ(got, "one\ntwo\r\nx\r");
              dos::close(h);
              return 0;
            }),
            0);
}

TEST_F(DosServices, ConsoleOutputGoesToTheScreenAndTheProcessOutput) {
  // Capturing starts before the machine does, so whatever the guest prints is caught.
  testing::internal::CaptureStdout();
  EXPECT_EQ(run([] {
              dos::printf("Setup %d\n", 3);
              dos::regs r;
              r.set_ah(0x09);
              // 09h prints up to the dollar sign and leaves it out. The three bytes are box
              // characters in the PC's own character set, which reach the process output as UTF-8.
              r.edx = reinterpret_cast<uintptr_t>("\xDA\xC4\xBF$not this");
              dos::int21(r);
              EXPECT_EQ(dos::test::screen_row(0), "Setup 3");
              // The line feed from printf has moved the cursor to the start of the next row.
              EXPECT_EQ(dos::test::screen_row(1), "┌─┐");
              return 0;
            }),
            0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Setup 3\n┌─┐");
}

TEST(MachineSettings, ReadFromTheirTexts) {
  dos::machine_config c;
  std::string error;
  // Settings are separated by spaces, semicolons or both, and the port is read as hexadecimal. The
  // later calls go on with the same configuration.
  EXPECT_TRUE(dos::parse_machine("sb=pro,240,7,3; gus=none video=vesa1:16 refresh=70 memory=512", c, error));
  ASSERT_TRUE(c.board.sound_blaster);
  EXPECT_EQ(c.board.sound_blaster->model, pc::sb_model::pro);
  EXPECT_EQ(c.board.sound_blaster->port, 0x240);
  EXPECT_EQ(c.board.sound_blaster->irq, 7);
  EXPECT_EQ(c.board.sound_blaster->dma, 3);
  // "none" leaves the optional card empty; the next text fills it again.
  EXPECT_FALSE(c.board.ultrasound);
  EXPECT_EQ(c.board.video.card, pc::video_card::vesa1);
  EXPECT_EQ(c.board.video.granularity_kb, 16u);
  // The refresh is kept in thousandths of a hertz, so 70 becomes 70000.
  EXPECT_EQ(c.board.video.refresh_mhz, 70000u);
  EXPECT_EQ(c.board.conventional_kb, 512u);
  EXPECT_TRUE(dos::parse_machine("refresh=none jitter=250 modes=101,103 gus=240,5,256", c, error));
  EXPECT_FALSE(c.board.video.retrace);
  EXPECT_EQ(c.board.ultrasound->memory_kb, 256u);
  // Known names with values outside what is accepted, an unknown name, a name without a value, and
  // names with an empty one.
  for (const char* bad : {"sb=3", "gus=240,5,300", "video=vesa1:32", "refresh=0", "memory=4096", "colour=red", "sb", "sb=", "gus="}) {
    EXPECT_FALSE(dos::parse_machine(bad, c, error)) << bad;
    // The error has to quote the text it refused, so that the user can find it in a longer line.
    EXPECT_NE(error.find(bad), std::string::npos) << error;
  }
  // Drive letters are stored in upper case, and a slash at the end of a folder is dropped.
  EXPECT_TRUE(dos::parse_drives("D=/media/disc; e=/tmp/", c, error));
  EXPECT_EQ(c.drives['D'], "/media/disc");
  EXPECT_EQ(c.drives['E'], "/tmp");
  // C: cannot be mapped again, the folder must be absolute, the equals sign is required and the
  // drive must be a letter.
  for (const char* bad : {"C=/x", "D=relative", "D/x", "1=/x"}) EXPECT_FALSE(dos::parse_drives(bad, c, error)) << bad;
}

}  // namespace
