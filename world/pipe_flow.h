// Liquid in the pipe network. Inside the pipes a flow runs cell by cell
// (filling turns empty pipe codes into filled ones, draining back); where a
// pipe ends in open air a filling flow becomes the head of a falling stream,
// one segment per cell, which douses flames and serves what stands below.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

class pipe_flow : public game_object {
 public:
  pipe_flow(int cell_x, int cell_y, int colour, int stream);
  ~pipe_flow() override;
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  int16_t cell_sprite = -1;   // the pipe cell's sprite being redrawn
  uint8_t mode = 0;           // in the pipes 1 filling / 0 draining; a segment's picture variant
  uint8_t piece = 0;
  uint8_t side = 0;           // 0 entered through side A, 1 through side B
  uint8_t cell_kind = 0;      // 0 layer-A pipe, 1 crossed unchanged, 2 layer-B pipe
  uint8_t colour = 0;
  uint8_t pushable = 255;
  uint8_t magic_box = 255;
  uint8_t outlet = 0;         // non-zero for the stream head a pipe's open end started

 private:
  void douse_flames();
  void travel();
  void stream_head();
  void stream_body();
  void ending();
  void enter_cell();
  bool pass_layer_a(uint32_t u_flags, int u, int entry);
  bool pass_layer_b(int entry);
  bool take_piece(int p, int entry);
  void become_stream();
  void show(int mask);
  void begin_ending();
  void leave_flow_list();
};

// The flow's states beyond the directions of travel.
constexpr uint8_t flow_start = 17;
constexpr uint8_t flow_body = 20;
constexpr uint8_t flow_head = 33;
constexpr uint8_t flow_restart = 34;
constexpr uint8_t flow_ending = 35;

// Its messages.
constexpr intptr_t hit_flow_end = 3451;        // end here (an outlet restarts)
constexpr intptr_t hit_flow_end_for_good = 3452;

// The open sides of pipe piece p, and the step of direction d.
struct pipe_sides { uint8_t a, b; };
extern const pipe_sides pipe_pieces[7];
constexpr int dir_dx[4] = {-1, 0, 1, 0};
constexpr int dir_dy[4] = {0, -1, 0, 1};

// Empty and filled pipe codes: piece p is code - 96 or code - 236.
constexpr int empty_pipe_code = 96;
constexpr int filled_pipe_code = 236;

}  // namespace world
