#include "platform/win32/mmio.h"

#include <gtest/gtest.h>

#include "fixtures/temp_folder.h"
#include "fixtures/wav_writer.h"

namespace {

using namespace win32;

TEST(Mmio, PlainFilesOpenThroughTheBuiltInProcedure) {
  temp_folder dir;
  fixtures::wav_desc desc;
  const fixtures::bytes pcm(100, 0x80);
  ASSERT_TRUE(fixtures::write_file(dir / "a.wav", fixtures::wav_file(desc, pcm)));
  std::string name = dir.path() + "\\A.WAV";
  HMMIO h = mmioOpen(name.data(), nullptr, MMIO_READ);
  ASSERT_NE(h, nullptr);
  MMCKINFO riff, chunk;
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
  chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
  ASSERT_EQ(mmioDescend(h, &chunk, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
  EXPECT_EQ(chunk.cksize, 100u);
  char buf[128];
  EXPECT_EQ(mmioRead(h, buf, 128), 100);
  // Without a search flag the next chunk is taken, whatever it is.
  mmioSeek(h, 12, 0);
  MMCKINFO any;
  ASSERT_EQ(mmioDescend(h, &any, &riff, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(any.ckid, mmioFOURCC('f', 'm', 't', ' '));
  EXPECT_EQ(mmioAscend(h, &any, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(mmioSeek(h, 0, 1), 12 + 8 + 16);
  EXPECT_EQ(mmioClose(h, 0), MMSYSERR_NOERROR);

  MMIOINFO info;
  std::string missing = dir / "none.wav";
  EXPECT_EQ(mmioOpen(missing.data(), &info, MMIO_READ), nullptr);
  EXPECT_EQ(info.wErrorRet, MMIOERR_CANNOTOPEN);
}

}  // namespace
