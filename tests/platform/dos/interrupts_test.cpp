// Interrupts and the guest's thread: idle, the interrupt lock, nesting,
// the controllers' masks and end of interrupt, and the runs that end.
#include <atomic>
#include <string>
#include <vector>

#include "platform/dos/memory.h"
#include "platform/dos/runtime.h"
#include "platform/dos/test_hooks.h"
#include "tests/platform/dos/guest_kit.h"
#include "tests/platform/dos/machine_fixture.h"

namespace {

using namespace dos_test;

// Checks when and in what order interrupts reach the guest, and how a run ends when nothing can
// wake it or the program stops. The guests install handlers that leave their traces in file-wide
// variables, then idle, raise lines or change the controllers' masks, and compare those traces.
// SetUp clears ticks and order, since they outlive a run. Tests that expect the machine to stop
// use run_and_tell to compare the exit code and the text on standard error.
std::atomic<int> ticks{0};
dos::far_ptr bios_timer;
std::vector<std::string> order;

// Calls on to the handler that was there before, so bios_timer has to be read before this one is
// installed.
void counting_timer(dos::regs& r) {
  ++ticks;
  dos::call(bios_timer, r);   // the BIOS tick acknowledges
}

class Interrupts : public machine_test {
 protected:
  void SetUp() override {
    machine_test::SetUp();
    ticks = 0;
    order.clear();
  }
};

TEST_F(Interrupts, IdleWakesAtEachTimerTick) {
  EXPECT_EQ(run([] {
              bios_timer = get_vector(0x08);
              EXPECT_TRUE(set_vector(0x08, counting_timer));
              const uint64_t start = dos::test::now_ns();
              for (int seen = 0; seen < 5; ++seen) {
                while (ticks == seen) dos::idle();
                // Exactly one more: idle may not return so late that a second tick has gone by.
                EXPECT_EQ(ticks, seen + 1);
              }
              // Five BIOS ticks of 65536 clocks.
              EXPECT_NEAR(double(dos::test::now_ns() - start), 5 * 65536 / 1.19318e-3, 54.93e6);
              // The BIOS tick count at 46Ch moves because counting_timer passes each tick on.
              EXPECT_GE(dos::peek32(0x46C), 5u);
              return 0;
            }),
            0);
}

TEST_F(Interrupts, DisableHoldsDeliveryUntilEnable) {
  EXPECT_EQ(run([] {
              bios_timer = get_vector(0x08);
              set_vector(0x08, counting_timer);
              dos::_disable();
              dos::_disable();   // nested: only the outer enable counts
              // 60 ms is longer than one tick of 54.9 ms, so at least one falls due while delivery
              // is held. The loop reads a port to pass the time, as idling with interrupts
              // disabled would halt the machine.
              const uint64_t start = dos::test::now_ns();
              while (dos::test::now_ns() - start < 60'000'000) pc::in8(0x3DA);
              EXPECT_EQ(ticks, 0);
              dos::_enable();
              // The first enable undoes only the inner disable, so the waiting tick is still held.
              EXPECT_EQ(ticks, 0);
              dos::_enable();
              // The tick that waited comes at once; the ones on the way were one edge.
              EXPECT_EQ(ticks, 1);
              return 0;
            }),
            0);
}

void nesting_timer(dos::regs&) {
  // The interrupt is ended before interrupts are enabled. While IRQ 0 is in service the controller
  // holds back the lower-ranking IRQ 1, and the keyboard could not nest.
  end_of_interrupt(0);
  order.push_back("timer");
  dos::_enable();
  order.push_back("timer after enable");
  dos::_disable();
}

void nesting_keyboard(dos::regs&) {
  pc::in8(0x60);
  order.push_back("keyboard");
  end_of_interrupt(1);
}

TEST_F(Interrupts, TheKeyboardRunsNestedAfterEnableInTheTimerHandler) {
  EXPECT_EQ(run([] {
              set_vector(0x08, nesting_timer);
              set_vector(0x09, nesting_keyboard);
              // Delivery is held so that both requests are waiting when it opens. The keyboard is
              // raised first, yet the timer must run first because IRQ 0 ranks higher.
              dos::_disable();
              dos::test::raise_irq(1);
              dos::test::raise_irq(0);
              dos::_enable();
              EXPECT_EQ(order, (std::vector<std::string>{"timer", "keyboard", "timer after enable"}));
              return 0;
            }),
            0);
}

// Set while the callback runs; a nested tick finds it true and leaves the callback alone.
std::atomic<bool> mixing{false};
std::atomic<int> nested_skips{0}, mixer_runs{0};

// The tick as a timer module writes it: acknowledge at once, enable, run the
// callback unless its previous run has not returned.
void guarded_timer(dos::regs&) {
  end_of_interrupt(0);
  dos::_enable();
  // The exchange sets the flag and returns its old value in one step. The outer tick gets false
  // and runs; the tick raised inside it gets true, counts a skip and leaves the flag for the outer
  // one to clear.
  if (mixing.exchange(true)) {
    ++nested_skips;
  } else {
    ++mixer_runs;
    // Delivered on the spot, because the interrupt was already ended and interrupts are enabled.
    // The test for the first run keeps any later tick from raising yet another.
    if (mixer_runs == 1) dos::test::raise_irq(0);   // a tick while the mixer still runs
    mixing = false;
  }
  dos::_disable();
}

TEST_F(Interrupts, ATickRaisedInsideItsCallbackRunsNestedAndFindsItRunning) {
  EXPECT_EQ(run([] {
              set_vector(0x08, guarded_timer);
              dos::test::raise_irq(0);
              return 0;
            }),
            0);
  EXPECT_EQ(mixer_runs, 1);
  EXPECT_EQ(nested_skips, 1);
}

TEST_F(Interrupts, MasksEndOfInterruptAndTheSlaveLines) {
  EXPECT_EQ(run([] {
              set_vector(0x08, +[](dos::regs&) {});   // the tick is not wanted here
              // IRQ 0 to 7 arrive on vectors 08h and up, so IRQ 3 is 0Bh and IRQ 4 is 0Ch. IRQ 8
              // to 15 start at 70h, which puts IRQ 11 at 73h.
              set_vector(0x0B, +[](dos::regs&) { order.push_back("irq3"); });   // no end of interrupt
              set_vector(0x0C, +[](dos::regs&) {
                order.push_back("irq4");
                end_of_interrupt(4);
              });
              set_vector(0x73, +[](dos::regs&) {
                order.push_back("irq11");
                end_of_interrupt(11);
              });
              // A masked line keeps its request until it is unmasked.
              pc::out8(0x21, 0x10);
              dos::test::raise_irq(4);
              EXPECT_TRUE(order.empty());
              // Port 20h shows the requests still waiting, and bit 4 is IRQ 4.
              EXPECT_EQ(pc::in8(0x20) & 0x10, 0x10);
              // Clearing the mask delivers the kept request at once, before the next line runs.
              pc::out8(0x21, 0x00);
              EXPECT_EQ(order, std::vector<std::string>{"irq4"});
              // IRQ 3 never ends its interrupt: IRQ 4 below it goes deaf, IRQ 11
              // (on the cascade at IRQ 2, above it) still comes, on vector 73h.
              dos::test::raise_irq(3);
              dos::test::raise_irq(4);
              dos::test::raise_irq(11);
              EXPECT_EQ(order, (std::vector<std::string>{"irq4", "irq3", "irq11"}));
              // Ending IRQ 3 frees the lines below it, and the IRQ 4 raised earlier finally runs.
              end_of_interrupt(3);
              EXPECT_EQ(order.back(), "irq4");
              return 0;
            }),
            0);
}

TEST_F(Interrupts, AGuestWaitingForAnInterruptThatCannotComeEnds) {
  const auto [code, said] = run_and_tell([] {
    // With both controllers fully masked no line can get through, not even the running timer. The
    // failure after idle is recorded only if idle comes back.
    pc::out8(0x21, 0xFF);
    pc::out8(0xA1, 0xFF);
    dos::idle();
    ADD_FAILURE() << "idle returned";
    return 0;
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(said, "machine halted: waiting for an interrupt that cannot come\n");
}

TEST_F(Interrupts, IdleWithInterruptsDisabledHalts) {
  const auto [code, said] = run_and_tell([] {
    // The masks are open and the timer runs here, but with delivery disabled nothing can end the
    // wait.
    dos::_disable();
    dos::idle();
    return 0;
  });
  EXPECT_EQ(code, 1);
  EXPECT_NE(said.find("machine halted"), std::string::npos);
}

TEST_F(Interrupts, AStoppedTimerAndNoKeysLeftHalt) {
  const auto [code, said] = run_and_tell([] {
    pc::out8(0x43, 0x36);   // a control word stops channel 0 until its count comes
    dos::idle();
    return 0;
  });
  EXPECT_EQ(code, 1);
  EXPECT_NE(said.find("machine halted"), std::string::npos);
}

TEST_F(Interrupts, AKeyStillToComeIsNoHalt) {
  // Scripted before the run starts, so the machine knows that a key is due at 500 ms and idles on
  // although its timer is stopped.
  host::headless::script_key(500'000, 'A', true);
  EXPECT_EQ(run([] {
              pc::out8(0x43, 0x36);
              while (dos::peek16(0x41A) == dos::peek16(0x41C)) dos::idle();
              // The words at 41Ah and 41Ch are the key buffer's head and tail as offsets from
              // 400h, equal while it is empty. The entry 1E61h is scan code 1Eh with a small a;
              // any other gives exit code 2.
              return dos::peek16(0x400 + dos::peek16(0x41A)) == 0x1E61 ? 0 : 2;
            }),
            0);
}

TEST_F(Interrupts, EndsOfARunAndTheirCodes) {
  struct end {
    const char* what;
    std::function<int()> guest;
    int code;
    const char* said;
  } ends[] = {
      {"return from main", [] { return 7; }, 7, ""},
      {"exit", []() -> int { dos::exit(5); }, 5, ""},
      {"abort", []() -> int { dos::abort(); }, 3, "program aborted\n"},
      {"unmapped memory",
       [] {
         dos::linear(0xB0000, 16);
         return 0;
       },
       1, "memory fault: nothing is mapped at 000B0000h (16 bytes)\n"},
      {"int 19h",
       [] {
         dos::rm_regs r;
         real_mode_int(0x19, r);
         return 0;
       },
       1, "machine restart refused\n"},
      {"the reset entry",
       [] {
         // Vector 50h lies at 140h, offset first and then segment, and now points to FFFF:0000,
         // where a PC starts after a reset.
         dos::poke16(0x50 * 4, 0x0000);
         dos::poke16(0x50 * 4 + 2, 0xFFFF);
         dos::rm_regs r;
         real_mode_int(0x50, r);
         return 0;
       },
       1, "machine restart refused\n"},
      {"conventional memory above its top",
       [] {
         dos::linear(0x9FFF0, 32);
         return 0;
       },
       1, "memory fault: nothing is mapped at 0009FFF0h (32 bytes)\n"},
  };
  // 512 KB of memory ends at 80000h, so the last case's address, 9FFF0h, lies above it.
  config.board.conventional_kb = 512;
  for (const end& e : ends) {
    const auto [code, said] = run_and_tell(e.guest);
    EXPECT_EQ(code, e.code) << e.what;
    EXPECT_EQ(said, e.said) << e.what;
    host::headless::reset();
  }
}

TEST_F(Interrupts, ExitRunsTheHookThenTheExitRoutinesLastFirst) {
  // Static because the routines are plain function pointers, as the unary plus makes them, and
  // cannot capture a local.
  static std::vector<std::string> calls;
  calls.clear();
  EXPECT_EQ(run([]() -> int {
              dos::atexit(+[] { calls.push_back("first registered"); });
              dos::atexit(+[] { calls.push_back("second registered"); });
              dos::set_exit_hook(+[] { calls.push_back("hook"); });
              dos::exit(4);
            }),
            4);
  // The hook comes first although it was set last; the exit routines then run in reverse order of
  // registration.
  EXPECT_EQ(calls, (std::vector<std::string>{"hook", "second registered", "first registered"}));
}

TEST_F(Interrupts, ClosingTheWindowSwitchesTheMachineOff) {
  host::event close;
  close.type = host::event_type::close;
  // Closes the window at 300 ms; the guest below loops for ever, so nothing else ends this run.
  host::headless::script(300'000, close);
  const auto [code, said] = run_and_tell([] {
    for (;;) dos::idle();
    return 0;
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(said, "machine switched off\n");
}

}  // namespace
