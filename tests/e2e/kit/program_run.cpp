/*
 * Runs a program in a process of its own and turns the files it leaves behind into a run_result.
 * start_program makes a fresh folder, writes the script, redirects the streams and spawns the
 * child; finish waits for it and only then parses the capture, since the files are complete only
 * once the process has ended. run_program does both in one call, while a caller that must act
 * during the run uses the two halves itself. Missing capture files read as empty, so an early
 * failure still gives a result.
 */
#include "tests/e2e/kit/program_run.h"

#include "fixtures/temp_folder.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <algorithm>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace e2e {
namespace fs = std::filesystem;
namespace {

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const fs::path& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Splits at tabs. getline reports no empty field after a final tab, so it is added by hand:
// "a\tb\t" gives three fields, which the field counts in read_capture depend on.
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) out.push_back(field);
  if (!line.empty() && line.back() == '\t') out.emplace_back();
  return out;
}

// Every run gets its own folder below one that goes when the tests end.
fs::path fresh_run_folder() {
  // Both are static, so the whole test process shares one root folder and the numbers never
  // repeat: run-1, run-2 and so on. The root is removed when the process exits.
  static temp_folder root;
  static int runs = 0;
  fs::path p = fs::path(root.path()) / ("run-" + std::to_string(++runs));
  fs::create_directories(p / "capture");
  return p;
}

// Builds the child's environment in layers, each overriding the one before: the test's own
// variables, then the harness settings, then the request's. An empty value in the request removes
// the variable instead of setting it to nothing.
std::vector<std::string> environment(const run_request& r, const fs::path& run) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    size_t eq = kv.find('=');
    if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  env["KORVA_HOST"] = "headless";
  env["KORVA_CAPTURE"] = (run / "capture").string();
  // A script variable inherited from the test's own surroundings must not reach a run that has no
  // script.
  env.erase("KORVA_SCRIPT");
  if (!r.script.empty()) env["KORVA_SCRIPT"] = (run / "script.txt").string();
  for (const auto& [k, v] : r.env) {
    if (v.empty()) env.erase(k);
    else env[k] = v;
  }
  std::vector<std::string> out;
  for (const auto& [k, v] : env) out.push_back(k + "=" + v);
  return out;
}

// The result points into the given strings, so they must outlive it and stay unchanged until the
// spawn. The closing null is how the child finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Waits for the child for at most `seconds` of real time; kills it after.
int wait_for(pid_t pid, int seconds, bool& killed) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  for (;;) {
    pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) break;
    // An interrupted call is simply tried again; any other error means there is no child to wait
    // for.
    if (got < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() >= end) {
      kill(pid, SIGKILL);
      // The killed child is still collected, as it would otherwise stay behind as a zombie. This
      // wait may block, because SIGKILL cannot be ignored.
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      killed = true;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A child ended by a signal has no exit code and gives -1 with killed left false, which tells a
  // crash from a run that was stopped for taking too long.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

widgets read_widgets(const fs::path& path) {
  widgets out;
  for (const std::string& line : lines_of(path)) {
    widget w;
    char kind[8] = {};
    int used = 0;
    // Reads kind, x, y, w, h and a hexadecimal colour; %n stores where the text begins and is not
    // counted among the six. For "mark 10 20 6 6 0 tick" used becomes 17 and the text is "tick".
    // The %7s leaves room in kind for the closing null.
    if (std::sscanf(line.c_str(), "%7s %d %d %d %d %x %n", kind, &w.x, &w.y, &w.w, &w.h, &w.rgb, &used) < 6) continue;
    w.kind = kind;
    w.text = unescape(line.substr(std::min(size_t(used), line.size())));
    if (w.kind == "text" && !w.text.empty() && w.text[0] == '|') w.text.erase(0, 1);   // centred
    out.push_back(std::move(w));
  }
  return out;
}

// "list <x> <y> <w> <h> <top> <count>", then that many lines.
lists read_lists(const fs::path& path) {
  lists out;
  const std::vector<std::string> all = lines_of(path);
  for (size_t i = 0; i < all.size(); ++i) {
    list l;
    size_t count = 0;
    if (std::sscanf(all[i].c_str(), "list %d %d %d %d %d %zu", &l.x, &l.y, &l.w, &l.h, &l.top, &count) != 6) continue;
    // The inner loop moves i past the entries it takes, so an entry that itself looks like a list
    // header is not read as one. A file that breaks off early gives a shorter list.
    for (size_t n = 0; n < count && i + 1 < all.size(); ++n) l.lines.push_back(unescape(all[++i]));
    out.push_back(std::move(l));
  }
  return out;
}

// Lines with an unexpected number of fields are skipped. Splitting comes before unescaping, so an
// escaped tab inside a title or text does not break a field apart.
void read_capture(run_result& r) {
  for (const std::string& line : lines_of(r.capture / "boxes.txt")) {
    std::vector<std::string> f = fields(line);
    if (f.size() != 3) continue;
    // Box files are numbered from 1 in the order of boxes.txt, so the number comes from the boxes
    // already read: with two stored, the next one uses box-3.lists.
    const std::string number = std::to_string(r.boxes.size() + 1);
    r.boxes.push_back(box{unescape(f[0]), unescape(f[1]), f[2], read_lists(r.capture / ("box-" + number + ".lists"))});
  }
  for (const std::string& line : lines_of(r.capture / "displays.txt")) {
    std::vector<std::string> f = fields(line);
    if (f.size() != 4) continue;
    display d;
    d.id = std::stoi(f[0]);
    std::sscanf(f[1].c_str(), "%dx%d", &d.width, &d.height);
    d.fullscreen = f[2] == "1";
    d.title = unescape(f[3]);
    // The id from the line also names the display's other files: id 1 leads to display-1.hashes,
    // display-1.ppm and so on.
    std::string stem = "display-" + f[0];
    for (const std::string& h : lines_of(r.capture / (stem + ".hashes"))) d.hashes.push_back(std::stoull(h, nullptr, 16));
    d.last = read_ppm(r.capture / (stem + ".ppm"));
    d.controls = read_widgets(r.capture / (stem + ".widgets"));
    d.lists = read_lists(r.capture / (stem + ".lists"));
    r.displays.push_back(std::move(d));
  }
  for (const std::string& line : lines_of(r.capture / "programs.txt")) {
    std::vector<std::string> f = fields(line);
    if (f.size() < 2) continue;
    program_start p{unescape(f[0]), std::stoi(f[1]), {}};
    // The first two fields are fixed; whatever follows is an argument, and there may be none.
    for (size_t i = 2; i < f.size(); ++i) p.args.push_back(unescape(f[i]));
    r.programs.push_back(std::move(p));
  }
  r.log = lines_of(r.capture / "log.txt");
}

}  // namespace

fs::path program_path(const std::string& name) { return fs::path(KORVA_BIN_DIR) / name; }

running_program start_program(const run_request& request) {
  running_program p;
  fs::path run = fresh_run_folder();
  p.capture = run / "capture";
  p.out = run / "stdout.txt";
  p.err = run / "stderr.txt";
  p.real_seconds = request.real_seconds;
  // The temporary stream closes at the end of this statement, so the script is fully on disk
  // before the child can open it.
  if (!request.script.empty()) std::ofstream(run / "script.txt") << request.script;

  // Without a folder of its own the request runs in the program's folder.
  fs::path folder = request.folder.empty() ? request.program.parent_path() : request.folder;
  std::vector<std::string> args{request.program.string()};
  args.insert(args.end(), request.args.begin(), request.args.end());
  std::vector<std::string> env = environment(request, run);
  // These arrays point into args and env, which therefore must not change between here and the
  // spawn.
  std::vector<char*> argv = pointers(args), envp = pointers(env);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, p.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, p.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The actions run in the child in the order added, so the output files are opened before the
  // folder changes. The program is looked up after the change, so a relative program path would be
  // resolved from the new folder.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error code instead of setting errno. The text is kept, and finish
  // hands it over as the run's standard error.
  if (rc != 0) p.start_error = "cannot start " + request.program.string() + ": " + std::strerror(rc);
  else p.pid = pid;
  return p;
}

run_result finish(running_program& p) {
  run_result result;
  result.capture = p.capture;
  if (p.pid < 0) {
    result.err = p.start_error;
    return result;
  }
  result.exit_code = wait_for(pid_t(p.pid), p.real_seconds, result.killed);
  // The process has been collected and its number may be reused, so a second finish must not wait
  // on it.
  p.pid = -1;
  result.out = slurp(p.out);
  result.err = slurp(p.err);
  read_capture(result);
  return result;
}

run_result run_program(const run_request& request) {
  running_program p = start_program(request);
  return finish(p);
}

// The path is checked before the time, so even 0 seconds gives one look. Only existence is tested;
// the file may still be growing when this returns true.
bool wait_for_file(const fs::path& path, int seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The pointers lead into this result's displays, so they hold only while the result lives and that
// vector is unchanged. Call it on a named result, not on a temporary.
std::vector<const display*> run_result::titled(const std::string& title) const {
  std::vector<const display*> out;
  for (const display& d : displays)
    if (d.title == title) out.push_back(&d);
  return out;
}

image run_result::shot(const std::string& name) const { return read_ppm(capture / (name + ".ppm")); }
widgets run_result::shot_controls(const std::string& name) const { return read_widgets(capture / (name + ".widgets")); }
lists run_result::shot_lists(const std::string& name) const { return read_lists(capture / (name + ".lists")); }

fs::path copy_of_bin() {
  fs::path to = fresh_run_folder() / "bin";
  fs::create_directories(to);
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(KORVA_BIN_DIR))) {
    const std::string name = e.path().filename().string();
    // Subfolders are not copied, and neither are .cnt files or names that begin with app_wnd.
    const bool kept = e.path().extension() == ".cnt" || name.starts_with("app_wnd");
    if (e.is_regular_file() && !kept) fs::copy_file(e.path(), to / name);
  }
  return to;
}

// A checked radio button shows a small dot, a checked box a tick, left of
// its label on the same row.
std::vector<std::string> checked_labels(const widgets& controls) {
  std::vector<std::string> out;
  for (const widget& m : controls) {
    const bool checked = m.kind == "mark" && ((m.text == "radio_dot" && m.w < 8) || m.text == "tick");
    if (!checked) continue;
    // The middle row of the mark must fall within the label's height: a mark at y 20 with height 6
    // gives row 23, which matches a label covering rows 17 to 28. The label must also start less
    // than 24 pixels to the right and not be white; the first match wins.
    const int row = m.y + m.h / 2;
    for (const widget& t : controls)
      if (t.kind == "text" && t.x > m.x && t.x - m.x < 24 && row >= t.y && row < t.y + t.h && t.rgb != 0xFFFFFF) {
        out.push_back(t.text);
        break;
      }
  }
  return out;
}

bool shows_text(const widgets& controls, const std::string& text) {
  return std::any_of(controls.begin(), controls.end(),
                     [&](const widget& w) { return w.kind == "text" && w.text == text; });
}

// Openings count from 1. An opening that never happened has no file and gives an empty vector.
std::vector<uint8_t> run_result::audio(int opening) const {
  std::string bytes = slurp(capture / ("audio-" + std::to_string(opening) + ".wav"));
  return {bytes.begin(), bytes.end()};
}

std::string run_result::summary() const {
  std::ostringstream s;
  s << "exit code " << exit_code << (killed ? " (killed: still running)" : "") << "\n";
  if (!err.empty()) s << "standard error:\n" << err << "\n";
  for (const box& b : boxes) s << "box [" << b.title << "] " << b.text << " -> " << b.answer << "\n";
  // Keeps failure messages readable: with 100 log lines only those from index 60 on are printed,
  // and a log of 40 or fewer is shown whole.
  size_t from = log.size() > 40 ? log.size() - 40 : 0;
  s << "log (last " << log.size() - from << " lines):\n";
  for (size_t i = from; i < log.size(); ++i) s << "  " << log[i] << "\n";
  return s.str();
}

image read_ppm(const fs::path& path) {
  std::string bytes = slurp(path);
  image img;
  int w = 0, h = 0, max = 0, used = 0;
  if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &w, &h, &max, &used) != 3 || max != 255 || w <= 0 || h <= 0)
    return img;
  // Exactly one separator byte follows the maximum value, and the format string must not skip
  // more, since the first pixel bytes could look like blanks. "P6 64 48 255" is 12 characters
  // long, so its pixels start at 13.
  size_t start = size_t(used) + 1;
  // A file cut short gives an empty image, never a partly filled one.
  if (bytes.size() < start + size_t(w) * h * 3) return img;
  img.width = w;
  img.height = h;
  img.rgb.resize(size_t(w) * h);
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + start;
  for (size_t i = 0; i < img.rgb.size(); ++i, p += 3) img.rgb[i] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  return img;
}

std::string unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char c = text[++i];
    // A character other than t, n or r stands for itself, which is how a doubled backslash becomes
    // a single one.
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

wav read_wav(const std::vector<uint8_t>& f) {
  auto u32 = [&](size_t at) {
    return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8 | uint32_t(f[at + 2]) << 16 | uint32_t(f[at + 3]) << 24;
  };
  auto u16 = [&](size_t at) { return unsigned(f[at]) | unsigned(f[at + 1]) << 8; };
  wav w;
  // The length test comes first because the header fields are read at fixed places within the
  // first 44 bytes. Anything but plain 16-bit PCM with its data chunk at byte 36 gives an empty
  // wav.
  if (f.size() < 44 || std::memcmp(f.data(), "RIFF", 4) != 0 || std::memcmp(f.data() + 8, "WAVE", 4) != 0) return w;
  if (u16(20) != 1 || u16(34) != 16 || std::memcmp(f.data() + 36, "data", 4) != 0) return w;
  // The header may claim more data than the file holds, so the smaller count is used and the copy
  // stays within the buffer.
  size_t n = std::min<size_t>(u32(40), f.size() - 44);
  w.channels = int(u16(22));
  w.rate = int(u32(24));
  w.samples.assign(f.begin() + 44, f.begin() + 44 + long(n));
  return w;
}

}  // namespace e2e
