// The other copy of a same-machine link test. Command line: "server" or
// "client", then what to do once connected:
//   echo       send every block received back, until the link fails
//   burst N    send N blocks (block i: i + 1 bytes of value i) without
//              reading; the exit code is how many were taken
//   stall      stop serving anything
//   terminate  disconnect after a fifth of a second, then serve the window
//              messages
//   say HEX    send the bytes, then send back the one block that answers
//   reply HEX  take one block, send the bytes, then send the block back
// Exit code 100: no peer within ten seconds; 101: a bad command line.
#include "net/link.h"
#include "winlib/app_frame.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

void serve_for(std::chrono::milliseconds how_long) {
  const auto until = std::chrono::steady_clock::now() + how_long;
  while (std::chrono::steady_clock::now() < until) net::detail::wait_slice();
}

void serve_forever() {
  for (;;) net::detail::wait_slice();
}

std::vector<uint8_t> from_hex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::vector<uint8_t> take_one(net::dplm_link& link) {
  std::vector<uint8_t> block(4096);
  const int n = net::dplm_receive(link, block.data(), block.size(), 0);
  block.resize(n < 0 ? 0 : size_t(n));
  return block;
}

bool give(net::dplm_link& link, const std::vector<uint8_t>& b) { return net::dplm_send(link, b.data(), b.size(), 0) == 1; }

int peer_main() {
  std::istringstream words(winlib::get_cmdline());
  std::string role, command, argument;
  words >> role >> command >> argument;
  const int count = std::atoi(argument.c_str());
  if (role != "server" && role != "client") return 101;
  net::dplm_link& link = net::game_link();
  uint8_t is_server = role == "server";
  if (!net::dplm_open(link, net::same_machine_mode, is_server)) return 102;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!net::dplm_poll(link)) {
    if (std::chrono::steady_clock::now() > until) return 100;
    net::detail::wait_slice();
  }
  if (command == "echo") {
    std::vector<uint8_t> block(4096);
    for (;;) {
      const int n = net::dplm_receive(link, block.data(), block.size(), 0);
      if (n < 0 || net::dplm_send(link, block.data(), size_t(n), 0) != 1) return 0;
    }
  }
  if (command == "burst") {
    int taken = 0;
    for (int i = 0; i < count; ++i) {
      const std::vector<uint8_t> block(size_t(i) + 1, uint8_t(i));
      if (net::dplm_send(link, block.data(), block.size(), 1) != 1) break;
      ++taken;
    }
    return taken;
  }
  if (command == "say") {
    if (!give(link, from_hex(argument))) return 1;
    give(link, take_one(link));
    serve_forever();
  }
  if (command == "reply") {
    const std::vector<uint8_t> got = take_one(link);
    if (!give(link, from_hex(argument))) return 1;
    give(link, got);
    serve_forever();
  }
  if (command == "stall") {
    for (;;) pause();
  }
  if (command == "terminate") {
    serve_for(std::chrono::milliseconds(200));
    net::dplm_disconnect(link);
    serve_forever();
  }
  return 101;
}

}  // namespace

int main(int argc, char** argv) { return winlib::run_win_main(argc, argv, peer_main); }
