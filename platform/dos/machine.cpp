// The machine's two threads and how they hand over. The guest thread runs
// the program; the machine's thread owns the host and the devices' time.
// Headless, only one of them runs at a time: the guest asks the machine to
// move time on (an idle, a wait, a status read that reaches the next event)
// and waits until it has; so the same guest on the same script gives the
// same run. With the SDL host the machine's thread follows real time and
// the guest runs beside it.
#include "platform/dos/detail/machine.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/dos/detail/routines.h"
#include "platform/dos/drives.h"
#include "platform/host/headless.h"
#include "platform/host/host.h"

namespace dos::detail {

namespace {

// Set by run() before the guest starts and cleared as the run ends. Both threads read it, so it is
// atomic.
std::atomic<machine*> running_machine{nullptr};

// A status read lets this much time pass (an ISA bus read takes about so long).
constexpr uint64_t timed_step_ns = 1000;
// The SDL host's machine thread looks at its guest and host this often at least.
constexpr uint64_t realtime_slice_ns = 2'000'000;

// The nesting of _disable on this thread: 0 while interrupts are enabled.
thread_local int disable_depth = 0;
// Handlers now on this thread's stack. Above 0, delivery takes the nested path, which does not
// touch the interrupt lock.
thread_local int handler_depth = 0;

// A handler starts with interrupts off, at depth 1, whatever it interrupted. The destructor puts
// the old depth back even when run_end is thrown through the handler or the handler left
// interrupts enabled.
struct handler_scope {
  int saved;
  explicit handler_scope() : saved(disable_depth) {
    disable_depth = 1;
    ++handler_depth;
  }
  ~handler_scope() {
    disable_depth = saved;
    --handler_depth;
  }
};

}  // namespace

machine* current() { return running_machine.load(); }

machine& running() {
  machine* m = current();
  if (!m) {
    // Without a machine there is nothing to unwind or park, so the text goes out by a plain write
    // and the process ends without static clean-ups.
    static const char text[] = "DOS service called with no machine running\n";
    (void)!::write(2, text, sizeof text - 1);
    std::_Exit(70);
  }
  return *m;
}

// The board's clock starts at the host's time in nanoseconds, and the backend settles the
// real-time question for good, so the host must be initialised before a machine is built.
machine::machine(const machine_config& c)
    : config(c),
      board(c.board, host::now_us() * 1000),
      realtime_(host::current_backend() == host::backend::sdl),
      shared_(std::make_shared<shared_state>()) {}

machine::~machine() = default;

uint64_t machine::now_ns() {
  // The board may already stand ahead of the host's clock; taking the later of the two keeps time
  // from running backwards. The caller holds the lock, or uses current_ns().
  if (realtime_) return std::max(board.time.ns, host::now_us() * 1000);
  return board.time.ns;
}

uint64_t machine::current_ns() {
  std::lock_guard l(lock);
  return now_ns();
}

// ---------------------------------------------------------------- ends

void machine::check_alive() {
  // Every service the guest calls can be the place where it learns that the run is over. The
  // machine's thread unwinds to its loop by an exception; the guest thread stops in park() and
  // does not come back.
  if (!ended_.load()) return;
  if (on_machine_thread()) throw run_end{result_.code, result_.message};
  park();
}

// Never returns. With no request outstanding it posts request::finished, which lets the machine's
// loop end; guest_parked tells run() that this thread still exists and cannot be joined.
void machine::park() {
  std::shared_ptr<shared_state> keep = shared_;   // lives as long as this thread
  std::unique_lock l(keep->m);
  keep->guest_parked = true;
  if (keep->kind == request::none || keep->done) {
    keep->kind = request::finished;
    keep->done = false;
  }
  keep->cv.notify_all();
  for (;;) keep->cv.wait(l);
}

// Does not return on either thread, so callers need no path after it. The guest leaves its code
// and message in the shared state, where run() picks them up; once the run has ended, a later
// failure does not overwrite them.
void machine::fail(int code, const std::string& message) {
  if (on_machine_thread()) throw run_end{code, message};
  {
    std::lock_guard l(shared_->m);
    if (!ended_.load()) {
      shared_->exit_code = code;
      shared_->message = message;
    }
  }
  park();
}

void machine::finish(int code) { fail(code, ""); }

// ---------------------------------------------------------------- interrupts

int machine::interrupt_depth() const { return disable_depth; }

// The guest holds interrupt_lock exactly once however deep the nesting is, so only a change from 0
// takes it. Going from 3 to 0 first sets the depth to 1, and enable_interrupts() then makes it 0,
// unlocks once and delivers what waited.
void machine::set_interrupt_depth(int depth) {
  if (depth > 0) {
    if (disable_depth == 0 && !on_machine_thread()) shared_->interrupt_lock.lock();
    disable_depth = depth;
  } else if (disable_depth > 0) {
    disable_depth = 1;
    enable_interrupts();
  }
}

void machine::disable_interrupts() {
  check_alive();
  // While the guest holds this lock, deliver_top() cannot start a handler. On the machine's thread
  // the depth alone is enough, since its handlers run on that same thread.
  if (disable_depth++ == 0 && !on_machine_thread()) shared_->interrupt_lock.lock();
}

void machine::enable_interrupts() {
  check_alive();
  // An enable without a matching disable is ignored, and an inner one only lowers the count.
  if (disable_depth == 0 || --disable_depth > 0) return;
  if (!on_machine_thread()) shared_->interrupt_lock.unlock();
  bool waiting;
  {
    std::lock_guard l(lock);
    // Looked at after the unlock: an interrupt that came due while they were disabled is taken
    // here instead of waiting for the next event.
    waiting = board.interrupts.pending_vector() >= 0;
  }
  after_port_access(waiting);
}

void machine::enable_interrupts_if_waiting() {
  bool waiting;
  {
    std::lock_guard l(lock);
    waiting = board.interrupts.pending_vector() >= 0;
  }
  after_port_access(waiting);
}

// Something became deliverable: take it now where the context allows.
void machine::after_port_access(bool deliverable) {
  // The guest blocks until the machine has answered. The machine's own thread delivers here only
  // from inside a handler; outside one, its loop delivers after each step.
  if (!deliverable || disable_depth > 0) return;
  if (on_machine_thread()) {
    if (handler_depth > 0) deliver_nested();
  } else {
    request_machine(request::deliver);
  }
}

void machine::run_vector(uint8_t vector, regs& r) {
  const far_ptr target = pm_vectors[vector];
  routine fn = routine_at(target);
  // fail() throws or parks, so fn is not called when it is null.
  if (!fn) {
    char text[96];
    std::snprintf(text, sizeof text, "interrupt %02Xh points at %04X:%08X, where no code is", vector,
                  target.selector, target.offset);
    fail(1, text);
  }
  fn(r);
}

void machine::run_handler(int vector) {
  handler_scope scope;
  regs frame;
  run_vector(uint8_t(vector), frame);
  // Counted after the handler returns, so an idle that sees the number change knows that a handler
  // has run to its end.
  delivered_.fetch_add(1);
}

// Runs inside a handler that has enabled interrupts again. It does not try the interrupt lock,
// because the deliver_top() further down this stack already holds it.
void machine::deliver_nested() {
  for (;;) {
    int vector;
    {
      std::lock_guard l(lock);
      vector = board.interrupts.acknowledge();
    }
    if (vector < 0) return;
    run_handler(vector);
  }
}

void machine::deliver_top() {
  for (;;) {
    // Taken anew for each handler and released after it, so the guest can disable interrupts
    // between two of them. Trying instead of waiting matters: in lockstep the guest may hold the
    // lock while it waits for this very thread.
    std::unique_lock held(shared_->interrupt_lock, std::try_to_lock);
    if (!held.owns_lock()) return;   // the guest has interrupts disabled
    int vector;
    {
      // The board's lock covers only the acknowledge. The handler runs without it, as its port
      // accesses take that lock themselves.
      std::lock_guard l(lock);
      vector = board.interrupts.acknowledge();
    }
    if (vector < 0) return;
    run_handler(vector);
  }
}

void machine::deliver() {
  if (handler_depth > 0) {
    if (disable_depth == 0) deliver_nested();
  } else {
    deliver_top();
  }
}

// ---------------------------------------------------------------- ports

void machine::timed_access() {
  if (realtime_) return;
  const uint64_t target = board.time.ns + timed_step_ns;
  {
    std::lock_guard l(lock);
    // A step that stays short of the next event needs no handover. At 5000 ns with an event at
    // 9000, the guest moves the board to 6000 itself; with an event at 5800 the machine's thread
    // stops at 5800, delivers, and goes on to 6000.
    if (target < board.next_event()) {
      board.advance(target);
      return;
    }
  }
  if (on_machine_thread()) run_to(target, false);
  else request_machine(request::advance, target);
}

// One access, with the board brought to the present under its lock; an
// interrupt it made due is then taken where interrupts are on.
template <typename F>
auto machine::port_access(uint16_t port, bool read, F access) {
  check_alive();
  // Only reads of timed ports move time in lockstep. This is what lets a loop polling a status
  // port get to the event it waits for.
  if (read && board.io.timed(port)) timed_access();
  bool deliverable;
  decltype(access()) value;
  {
    std::lock_guard l(lock);
    // Devices are brought up to now before the access, so that it sees their present state, and
    // the pending interrupt is read under the same lock.
    board.advance(now_ns());
    value = access();
    deliverable = board.interrupts.pending_vector() >= 0;
  }
  // Called with the board's lock released, since a handler may run before it returns.
  after_port_access(deliverable);
  return value;
}

uint8_t machine::in8(uint16_t port) {
  return port_access(port, true, [&] { return board.io.in8(port); });
}

uint16_t machine::in16(uint16_t port) {
  return port_access(port, true, [&] { return board.io.in16(port); });
}

void machine::out8(uint16_t port, uint8_t value) {
  port_access(port, false, [&] {
    board.io.out8(port, value);
    // port_access() stores what the access returns, so a write has to give it some value.
    return 0;
  });
}

void machine::out16(uint16_t port, uint16_t value) {
  port_access(port, false, [&] {
    board.io.out16(port, value);
    return 0;
  });
}

// ---------------------------------------------------------------- time

void machine::request_machine(request kind, uint64_t until) {
  // The guest waits on its own reference to the shared state. If the run ends during the request,
  // done stays false and this thread waits on after the machine may have been deleted.
  std::shared_ptr<shared_state> s = shared_;
  std::unique_lock l(s->m);
  s->kind = kind;
  s->until = until;
  // The count at the time of asking; the real-time loop answers an idle only once it has changed.
  s->idle_mark = delivered_.load();
  s->done = false;
  s->cv.notify_all();
  if (realtime_) host::wake();
  s->cv.wait(l, [&s] { return s->done; });
  // check_alive() may park, and park() locks this same mutex.
  l.unlock();
  check_alive();
}

// The host's share of each step, in order: hold to the wall clock if paced, render sound up to ns,
// move the headless host's clock, take input, then show a frame if one is due. Input is pumped
// without the board's lock because pump() takes it piece by piece.
void machine::host_side(uint64_t ns) {
  if (paced_ && ns > paced_at_)
    std::this_thread::sleep_until(paced_from_ + std::chrono::nanoseconds(ns - paced_at_));
  {
    std::lock_guard l(lock);
    board.audio.render_until(ns);
  }
  if (!realtime_) host::wait_until(ns / 1000);
  pump();
  std::lock_guard l(lock);
  if (board.video.take_frame_due()) {
    board.video.present();
    board.text.refresh();
  }
}

void machine::pump() {
  host::event e;
  while (host::poll_event(e)) {
    switch (e.type) {
      // Thrown from the machine's thread, this unwinds through any handler in progress to the
      // loop, which keeps it as the result.
      case host::event_type::close: throw run_end{1, "machine switched off"};
      case host::event_type::key_down:
      case host::event_type::key_up: {
        std::lock_guard l(lock);
        board.keyboard.host_key(e);
        break;
      }
      default: break;
    }
  }
  {
    std::lock_guard l(lock);
    board.text.read_terminal();
  }
  for (int i = 0; i < 2; ++i) {
    const host::controller_state c = host::controller(i);
    pc::stick_state s;
    s.connected = c.connected;
    s.x = c.axes[0];
    s.y = c.axes[1];
    s.buttons[0] = c.buttons & 1;
    s.buttons[1] = c.buttons & 2;
    std::lock_guard l(lock);
    board.joystick.set_stick(i, s);
  }
}

// Moves time in steps from event to event, so that each interrupt is delivered at its own moment.
// At 10000 with an event at 12000 and until at 15000, the steps are 12000 and 15000.
void machine::run_to(uint64_t until, bool stop_at_interrupt) {
  const uint64_t before = delivered_.load();
  for (;;) {
    uint64_t step;
    {
      std::lock_guard l(lock);
      // Never behind the board's present: a handler may have moved time past until, and then this
      // step ends the loop.
      step = std::max(std::min(board.next_event(), until), board.time.ns);
      board.advance(step);
    }
    host_side(step);
    deliver();
    if (stop_at_interrupt && delivered_.load() != before) return;
    if (step >= until) return;
  }
}

void machine::halted() { throw run_end{1, "machine halted: waiting for an interrupt that cannot come"}; }

void machine::idle_here() {
  const uint64_t before = delivered_.load();
  for (;;) {
    // Idling with interrupts disabled would wait for ever, so it ends the run. In a handler this
    // thread's own depth tells; outside one, a lock that cannot be had means the guest holds it.
    // The temporary lock is dropped again at once.
    if (handler_depth > 0 ? disable_depth > 0 : !std::unique_lock(shared_->interrupt_lock, std::try_to_lock))
      halted();
    uint64_t at;
    bool keys;
    {
      std::lock_guard l(lock);
      at = board.next_interrupt();
      keys = board.interrupts.line_open(1);
    }
    if (at == pc::never && keys) {
      // Only a key can still come: from the person at the keyboard (or its
      // terminal), or from the script of a headless run while it has input left.
      bool terminal;
      {
        std::lock_guard l(lock);
        terminal = board.text.reads_terminal();
      }
      // When a person may type, the wait is cut into 2 ms slices, since no event on the board
      // announces the key. A script gives its time in microseconds, and input already due counts
      // as due now.
      if (realtime_ || terminal) at = current_ns() + realtime_slice_ns;
      else if (const uint64_t input = host::headless::next_input_us(); input != UINT64_MAX)
        at = std::max(input * 1000, board.time.ns);
    }
    if (at == pc::never) halted();
    if (realtime_) {
      host::wait_event(std::max(at, current_ns()) / 1000);
      {
        std::lock_guard l(lock);
        board.advance(now_ns());
      }
      host_side(current_ns());
      deliver();
    } else {
      run_to(at, true);
    }
    // Reaching the time is not enough: if no handler ran, the loop looks for the next chance.
    if (delivered_.load() != before) return;
  }
}

void machine::idle() {
  check_alive();
  if (on_machine_thread()) idle_here();
  else request_machine(request::idle);
}

void machine::wait_us(uint64_t us) {
  check_alive();
  if (realtime_) {
    // In real time the guest sleeps by itself while the machine goes on, so the run may have ended
    // meanwhile; hence the second check.
    host::wait_until(host::now_us() + us);
    check_alive();
    return;
  }
  // In lockstep the wait has its full length: 250 us is 250000 ns, and handlers that come due on
  // the way run without cutting it short.
  const uint64_t until = board.time.ns + us * 1000;
  if (on_machine_thread()) run_to(until, false);
  else request_machine(request::advance, until);
}

// ---------------------------------------------------------------- the loops

void machine::serve(request kind, uint64_t until) {
  switch (kind) {
    case request::advance: run_to(until, false); break;
    case request::idle: idle_here(); break;
    case request::deliver: deliver_top(); break;
    default: break;
  }
}

// Serves one request at a time. The guest is blocked in request_machine() until done is set, which
// is what keeps the two threads from running together.
void machine::lockstep_loop() {
  shared_state& s = *shared_;
  for (;;) {
    request kind;
    uint64_t until;
    {
      std::unique_lock l(s.m);
      s.cv.wait(l, [&s] { return s.kind != request::none && !s.done; });
      kind = s.kind;
      until = s.until;
    }
    if (kind == request::finished) return;
    try {
      serve(kind, until);
    } catch (const run_end& e) {
      // done is left false, so the guest stays blocked in its request while run() closes the
      // machine down.
      result_ = e;
      return;
    }
    std::lock_guard l(s.m);
    // Clearing the kind keeps the same request from being served twice, and shows park() that
    // nothing is outstanding.
    s.kind = request::none;
    s.done = true;
    s.cv.notify_all();
  }
}

// True only when the guest has finished. An idle stays unanswered, and is looked at again on each
// turn of the loop, until a handler has run since it was made.
bool machine::serve_realtime_request() {
  shared_state& s = *shared_;
  std::unique_lock l(s.m);
  if (s.kind == request::none || s.done) return false;
  switch (s.kind) {
    case request::finished: return true;
    case request::idle: {
      if (delivered_.load() == s.idle_mark) {
        l.unlock();
        // The asking guest is blocked, so failing to get the lock means it idles with interrupts
        // disabled. That, or no interrupt able to come, ends the run.
        std::unique_lock held(s.interrupt_lock, std::try_to_lock);
        bool possible;
        {
          std::lock_guard b(lock);
          possible = board.next_interrupt() != pc::never || board.interrupts.line_open(1);
        }
        if (!held.owns_lock() || !possible) halted();
        return false;
      }
      break;
    }
    default: break;
  }
  s.kind = request::none;
  s.done = true;
  s.cv.notify_all();
  return false;
}

void machine::realtime_loop() {
  try {
    for (;;) {
      const uint64_t now = current_ns();
      uint64_t next;
      {
        std::lock_guard l(lock);
        board.advance(now);
        next = board.next_event();
      }
      host_side(now);
      deliver_top();
      if (serve_realtime_request()) return;
      // Sleeps until the next event but at most 2 ms. At 10 ms with an event at 10.5 ms it waits
      // until 10500 us; with one at 30 ms, until 12000 us.
      host::wait_event(std::min(next, now + realtime_slice_ns) / 1000);
    }
  } catch (const run_end& e) {
    result_ = e;
  }
}

// ---------------------------------------------------------------- the run

namespace {

std::vector<std::string> host_components(const std::string& folder) {
  std::vector<std::string> out;
  std::string part;
  // The added slash closes the last part, and empty parts are dropped: "/home//games" gives "home"
  // and "games", and "/" gives an empty list.
  for (char ch : folder + "/") {
    if (ch == '/') {
      if (!part.empty()) out.push_back(part);
      part.clear();
    } else {
      part.push_back(ch);
    }
  }
  return out;
}

bool same_terminal(int a, int b) {
  struct stat x, y;
  // Two descriptors count as one terminal when both are terminals with the same device number.
  return isatty(a) && isatty(b) && fstat(a, &x) == 0 && fstat(b, &y) == 0 && x.st_rdev == y.st_rdev;
}

std::string blaster_variable(const pc::sb_config& c) {
  static const int types[] = {0, 1, 3, 4, 6};
  char text[64];
  // The model's value indexes the table. Port 220h, IRQ 5, DMA 1 and a model of value 4 give
  // "BLASTER=A220 I5 D1 T6".
  std::snprintf(text, sizeof text, "BLASTER=A%X I%d D%d T%d", c.port, c.irq, c.dma, types[int(c.model)]);
  return text;
}

std::string ultrasound_variable(const pc::gus_config& c) {
  char text[64];
  std::snprintf(text, sizeof text, "ULTRASND=%X,1,1,%d,7", c.port, c.irq);
  return text;
}

}  // namespace

void machine::start_services() {
  // C: shows the host's root unless the configuration names another folder for it, as the drives
  // are entered afterwards.
  dos.roots.insert_or_assign('C', std::string(1, '/'));
  for (const auto& [letter, folder] : config.drives) dos.roots[letter] = folder;
  char here[PATH_MAX];
  // The program starts in the host's current folder, or in the root of C: if that cannot be read.
  dos.folders['C'] = getcwd(here, sizeof here) ? host_components(here) : std::vector<std::string>{};

  bool blaster = false, ultrasnd = false;
  for (char** e = ::environ; e && *e; ++e) {
    runtime.environment.emplace_back(*e);
    blaster |= std::strncmp(*e, "BLASTER=", 8) == 0;
    ultrasnd |= std::strncmp(*e, "ULTRASND=", 9) == 0;
  }
  // A variable already in the host's environment wins over the one made from the configured card.
  if (!blaster && config.board.sound_blaster) runtime.environment.push_back(blaster_variable(*config.board.sound_blaster));
  if (!ultrasnd && config.board.ultrasound) runtime.environment.push_back(ultrasound_variable(*config.board.ultrasound));
  runtime.text_mode.assign(3, true);

  install_bios(*this);
  install_video_bios(*this);
  install_dos(*this);

  using view = machine_config::text_view;
  const char* chosen = std::getenv("KORVA_HOST");
  int in = config.terminal_in >= 0 ? config.terminal_in : 0;
  int out = config.terminal_out >= 0 ? config.terminal_out : 1;
  bool terminal = config.view == view::terminal;
  // The automatic view takes the terminal only if SDL was not chosen, input and output are the
  // same terminal, and no other output terminal was configured.
  if (config.view == view::automatic)
    terminal = !(chosen && std::strcmp(chosen, "sdl") == 0) && same_terminal(0, 1) && config.terminal_out < 0;
  {
    std::lock_guard l(lock);
    if (terminal && board.text.show_in_terminal(in, out)) {
      console.copy_to_host[0] = !board.text.terminal_is(1);
      console.copy_to_host[1] = !board.text.terminal_is(2);
      // A headless run shown by automatic choice is held to wall-clock speed for its viewer; an
      // explicitly chosen terminal view runs as fast as it can.
      paced_ = !realtime_ && config.view == view::automatic;
    } else if (config.view == view::window || (config.view == view::automatic && realtime_)) {
      board.text.show_in_window(true);
    }
    const bool cards = config.board.sound_blaster || config.board.ultrasound;
    board.audio.start(board.time.ns, cards, realtime_ ? 2048 : 64);
  }
  // This pair ties a wall-clock moment to a board time; host_side() measures its sleeps from it.
  paced_from_ = std::chrono::steady_clock::now();
  paced_at_ = board.time.ns;
}

void machine::end_services() {
  console_flush(*this);
  close_dos(*this);
  std::lock_guard l(lock);
  board.text.stop();
  board.video.close_display();
  board.audio.stop();
}

void machine::guest_main(program_main main, std::vector<std::string> args) {
  std::vector<char*> argv;
  // The pointers lead into args, which lives in this frame and is not changed until main has
  // returned.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  run_initializers();
  const int code = main(int(args.size()), argv.data());
  // For a main that returns; after dos::exit() this line is not reached, as the guest is parked by
  // then.
  run_exit_routines();
  std::shared_ptr<shared_state> s = shared_;
  std::lock_guard l(s->m);
  s->exit_code = code;
  s->kind = request::finished;
  s->done = false;
  s->cv.notify_all();
}

int machine::run(program_main main, int argc, char** argv) {
  // First of all, because on_machine_thread() decides between throwing and parking, and between
  // running a request and posting one.
  machine_thread_ = std::this_thread::get_id();
  running_machine.store(this);
  pc::set_port_space(this);
  board.video.set_concurrent(realtime_);
  start_services();
  {
    char resolved[PATH_MAX];
    // The program's path comes from argv[0] if it resolves, else from the running executable's
    // link, else from a fixed name. readlink() does not end its text, hence the byte kept free for
    // the zero.
    const char* own = argc > 0 && argv[0] && realpath(argv[0], resolved) ? resolved : nullptr;
    if (!own) {
      const ssize_t n = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
      if (n > 0) resolved[n] = 0;
      own = n > 0 ? resolved : "/korva";
    }
    runtime.program_path = dos_form(dos, own);
  }
  std::vector<std::string> args;
  args.push_back(runtime.program_path);
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  guest_ = std::thread([this, main, a = std::move(args)]() mutable { guest_main(main, std::move(a)); });
  if (realtime_) realtime_loop();
  else lockstep_loop();
  // From here on, a guest still running stops at its next check_alive().
  ended_.store(true);
  bool parked, finished;
  {
    std::lock_guard l(shared_->m);
    parked = shared_->guest_parked;
    finished = shared_->kind == request::finished;
    // An end found by the machine's thread comes first; otherwise the code and message the guest
    // left are the result.
    if (result_.message.empty() && result_.code == 0) result_ = run_end{shared_->exit_code, shared_->message};
  }
  end_services();
  pc::set_port_space(nullptr);
  running_machine.store(nullptr);
  // Only a guest whose main came back can be joined; a parked one would block the join for ever.
  if (finished && !parked) {
    guest_.join();
  } else {
    // The guest stays where the end found it; what it may touch stays too.
    guest_.detach();
    // A parked guest, or one blocked in a lockstep request, touches only the shared state it holds
    // itself, so the machine can be deleted. In real time a guest that has not parked may still be
    // using it.
    releasable_ = parked || !realtime_;
  }
  if (!result_.message.empty()) std::fprintf(stderr, "%s\n", result_.message.c_str());
  return result_.code;
}

}  // namespace dos::detail

namespace dos {

int run_program(program_main main, int argc, char** argv, const machine_config& config) {
  // Must come before the machine is built, as its constructor asks which backend is in use.
  if (!host::init()) {
    std::fprintf(stderr, "cannot start the host: %s\n", host::last_error().c_str());
    return 1;
  }
  auto* m = new detail::machine(config);
  const int code = m->run(main, argc, argv);
  if (m->releasable()) delete m;
  return code;
}

int run_program(program_main main, int argc, char** argv) {
  std::string error;
  const machine_config config = machine_from_environment(error);
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return run_program(main, argc, argv, config);
}

}  // namespace dos
