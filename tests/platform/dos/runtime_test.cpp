// The run time's program side: its environment and own path, allocation
// and its failure hook, static initialisers, and ends from a handler.
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/dos_services.h"
#include "platform/dos/runtime.h"
#include "tests/platform/dos/guest_kit.h"
#include "tests/platform/dos/machine_fixture.h"

namespace {

using namespace dos_test;

// Static initialisers of this test program; they only record while a test asks.
bool recording = false;
std::vector<std::string> initialised;
// The three objects register in the order they are written here. Their names give priority and
// position, so that the recorded list shows both rules at work.
const dos::initializer low_first(10, [] {
  if (recording) initialised.push_back("10 first");
});
const dos::initializer high(20, [] {
  if (recording) initialised.push_back("20");
});
const dos::initializer low_second(10, [] {
  if (recording) initialised.push_back("10 second");
});

using Runtime = machine_test;

TEST_F(Runtime, StaticInitialisersRunByPriorityLastRegisteredFirst) {
  recording = true;
  initialised.clear();
  // The list must be full when main begins, so the initialisers run before it. They run for other
  // tests' machines as well, which is why recording is switched on just around this run.
  EXPECT_EQ(run([] { return initialised.size() == 3 ? 0 : 2; }), 0);
  recording = false;
  EXPECT_EQ(initialised, (std::vector<std::string>{"20", "10 second", "10 first"}));
}

TEST_F(Runtime, TheEnvironmentTellsTheCardsAndTheProgramKnowsItsPath) {
  // The quiet machine has no sound cards, so the default configuration is used to have them
  // described in the environment.
  config = dos::machine_config{};
  config.view = dos::machine_config::text_view::none;
  config.board.sound_blaster->model = pc::sb_model::pro;
  // Without a host value, BLASTER has to be made up from the configured card.
  unsetenv("BLASTER");
  setenv("ULTRASND", "260,3,3,5,5", 1);
  setenv("KORVA_TEST_SETTING", "kept", 1);
  // The guest's argv[0] names no file here, so its path is the process's own.
  char exe[4096] = {};
  // readlink adds no terminator; the one byte held back stays zero from the initialiser.
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  std::string own = "C:";
  for (const char* p = exe; *p; ++p) own.push_back(*p == '/' ? '\\' : *p);
  EXPECT_EQ(run([&] {
              EXPECT_STREQ(dos::getenv("BLASTER"), "A220 I5 D1 T4");
              EXPECT_STREQ(dos::getenv("ULTRASND"), "260,3,3,5,5");   // the host's own wins
              EXPECT_STREQ(dos::getenv("KORVA_TEST_SETTING"), "kept");
              EXPECT_EQ(dos::getenv("NO_SUCH_SETTING"), nullptr);
              EXPECT_EQ(std::string(dos::program_path()), own);
              return 0;
            }),
            0);
  // The environment belongs to the whole test process, so the settings are taken out again.
  unsetenv("ULTRASND");
  unsetenv("KORVA_TEST_SETTING");
}

bool out_of_memory = false;

TEST_F(Runtime, AnAllocationRefusedByItsFaultPointCallsTheNewHandler) {
  out_of_memory = false;
  EXPECT_EQ(run([] {
              host::fault_arm("dos.malloc", 1);
              // No handler is set yet, so the refusal shows as a null pointer. The fault works
              // once, and the same request then succeeds.
              EXPECT_EQ(dos::malloc(5'000'000), nullptr);   // the memory test, refused
              void* block = dos::malloc(5'000'000);
              EXPECT_NE(block, nullptr);
              dos::free(block);
              dos::set_new_handler(+[] {
                out_of_memory = true;
                dos::exit(1);
              });
              host::fault_arm("dos.malloc", 1);
              // The handler exits with 1 from inside this call, so the return 0 below is not
              // reached.
              dos::malloc(16);
              return 0;
            }),
            1);
  EXPECT_TRUE(out_of_memory);
}

void quitting_timer(dos::regs&) {
  dos::regs r;
  r.set_ah(0x4C);
  // AL carries the exit code that the run must give back.
  r.set_al(6);
  dos::int21(r);
}

TEST_F(Runtime, DosExitFromAHandlerEndsTheRunAtOnce) {
  EXPECT_EQ(run([] {
              set_vector(0x08, quitting_timer);
              for (;;) dos::idle();
              return 0;
            }),
            6);
}

}  // namespace
