// The running machine, for the files of platform/dos: its board and lock,
// its two threads and their hand-over, and the state of its services.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/interrupts.h"
#include "platform/dos/machine.h"
#include "platform/pc/board.h"
#include "platform/pc/ports.h"

namespace dos::detail {

// Thrown on the machine's thread to end the run from inside a handler.
struct run_end {
  int code;
  std::string message;
};

enum class request { none, advance, idle, deliver, finished };

// What the guest thread may still hold after the run: a guest that ended
// abnormally stays blocked here for ever, so this outlives the machine.
struct shared_state {
  std::mutex m;
  std::condition_variable cv;
  request kind = request::none;
  uint64_t until = 0;
  uint64_t idle_mark = 0;
  bool done = false;
  // The guest's end.
  bool guest_parked = false;
  int exit_code = 0;
  std::string message;
  // The interrupt lock: held by the guest between _disable and _enable and
  // by the machine's thread while a handler runs.
  std::mutex interrupt_lock;
};

struct dos_block {
  uint16_t segment, paragraphs, selector;
};

struct address_range {
  uint64_t address, size;
  bool operator==(const address_range&) const = default;
};

struct dpmi_state {
  std::vector<dos_block> blocks;   // in address order
  uint16_t next_selector = 0x0100;
  int place_next = -1;             // the segment the next block must start at
  std::vector<address_range> locks;
  std::vector<address_range> mappings;
};

struct file_handle {
  enum class kind : uint8_t { closed, file, console_in, console_out, console_error, null_device } type = kind::closed;
  int fd = -1;
  char drive = 'C';
  bool written = false;
};

struct dos_state {
  std::mutex m;
  std::vector<file_handle> handles;
  std::map<char, std::string> roots;                  // drive -> host folder
  char current_drive = 'C';
  std::map<char, std::vector<std::string>> folders;   // each drive's current folder
  uint8_t pending_scan = 0;                           // 07h/08h: an extended key's second half
};

struct runtime_state {
  void (*exit_hook)() = nullptr;
  std::vector<void (*)()> at_exit;
  bool exiting = false;
  void (*new_handler)() = nullptr;
  std::vector<bool> text_mode;         // by DOS handle
  std::vector<std::string> environment;
  std::string program_path;
};

struct console_state {
  bool pending_cr[2] = {};        // stdout, stderr: a CR waiting to see if LF follows
  bool copy_to_host[2] = {true, true};   // unless the terminal view draws on that terminal
};

struct bios_state {
  bool e0 = false;              // the keyboard's last byte was E0h
  bool pause = false;
};

class machine : public pc::port_space {
 public:
  explicit machine(const machine_config& config);
  ~machine() override;

  int run(program_main main, int argc, char** argv);
  // Whether the machine may be freed after its run (no guest can reach it).
  bool releasable() const { return releasable_; }

  // Ports, as the guest or a handler uses them.
  uint8_t in8(uint16_t port) override;
  void out8(uint16_t port, uint8_t value) override;
  uint16_t in16(uint16_t port) override;
  void out16(uint16_t port, uint16_t value) override;

  // Either thread.
  bool on_machine_thread() const { return std::this_thread::get_id() == machine_thread_; }
  void check_alive();
  [[noreturn]] void fail(int code, const std::string& message);
  // The guest's program is over: its exit code, the guest thread parks.
  [[noreturn]] void finish(int code);
  void idle();
  void disable_interrupts();
  void enable_interrupts();
  // Delivers what the controllers have waiting, where interrupts are on.
  void enable_interrupts_if_waiting();
  // Interrupt state to save and restore around a software interrupt.
  int interrupt_depth() const;
  void set_interrupt_depth(int depth);
  // int 15h 86h: time passes, interrupts come as usual.
  void wait_us(uint64_t us);
  // Runs a hardware or software interrupt's handler through its vector.
  void run_vector(uint8_t vector, regs& r);
  // The machine's time: `now_ns` with the board's lock held, `current_ns`
  // without (it takes the lock).
  uint64_t now_ns();
  uint64_t current_ns();
  bool realtime() const { return realtime_; }

  machine_config config;
  pc::board board;
  std::mutex lock;           // the board's
  std::mutex mapping_lock;   // DPMI's mappings, which linear() reads
  // Set by the guest while the machine's thread may be taking an interrupt
  // through them (the SDL host runs both at once): each read and write whole.
  std::atomic<far_ptr> pm_vectors[256] = {};
  dpmi_state dpmi;
  dos_state dos;
  runtime_state runtime;
  console_state console;
  bios_state bios;
  bool vesa_linear = false;   // the VESA mode was set with its linear frame buffer

 private:
  void guest_main(program_main main, std::vector<std::string> args);
  void lockstep_loop();
  void realtime_loop();
  void serve(request kind, uint64_t until);
  bool serve_realtime_request();
  // Runs the machine to `until` (or to the first interrupt delivered),
  // on the machine's thread, at its top or inside a handler.
  void run_to(uint64_t until, bool stop_at_interrupt);
  void idle_here();
  [[noreturn]] void halted();
  void host_side(uint64_t ns);
  void pump();
  void deliver();
  void deliver_top();
  void deliver_nested();
  void run_handler(int vector);
  void timed_access();
  template <typename F>
  auto port_access(uint16_t port, bool read, F access);
  void request_machine(request kind, uint64_t until = 0);
  void after_port_access(bool deliverable);
  [[noreturn]] void park();
  void start_services();
  void end_services();

  bool realtime_;
  std::shared_ptr<shared_state> shared_;
  std::thread::id machine_thread_;
  std::thread guest_;
  std::atomic<bool> ended_{false};
  std::atomic<uint64_t> delivered_{0};
  run_end result_{0, ""};
  bool releasable_ = true;
  // A headless machine shown on the person's own terminal keeps to real time.
  bool paced_ = false;
  std::chrono::steady_clock::time_point paced_from_;
  uint64_t paced_at_ = 0;
};

// The machine of the run in progress, null when none runs.
machine* current();
// The running machine; ends the process with a message when none runs
// (a DOS service called outside a program's run).
machine& running();

// The run time's start and end on the guest thread: the program's static
// initialisers before its main, the exit hook and exit routines after it.
void run_initializers();
void run_exit_routines();

// Service entry points the machine wires up.
void install_bios(machine& m);
void install_dos(machine& m);
void close_dos(machine& m);
void install_video_bios(machine& m);
void dpmi_call(machine& m, regs& r);
// BIOS teletype output at the cursor, scrolling.
void console_teletype(machine& m, uint8_t ch);
// Bytes written to a console handle (1 or 2): the screen, and a copy on
// the process's own output; and a CR still held back at the end of a run.
void console_write(machine& m, int handle, const uint8_t* bytes, size_t count);
void console_flush(machine& m);
// The real-mode interrupt simulation (0300h) of interrupt `vector`.
void simulate_real_mode(machine& m, uint8_t vector, rm_regs& r);

}  // namespace dos::detail
