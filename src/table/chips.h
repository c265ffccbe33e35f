// SPDX-License-Identifier: MIT
// Chips: the rack and its hit zones, carrying a chip with the pointer, chips on the bet spots
// (drawn, lifted and erased), and the money texts of the table (bankroll and bet line).
//
// A spot never shows a real stack: it shows the last chip picture put on it. The stake itself
// lives in the StakeGrid cell (or the game's own counter).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace baize {

// What the table loop asks of the current game's spot routine, for the spot under the pointer.
enum SpotAction : int16_t {
  SPOT_PLACE = 0,
  SPOT_PICK_UP = 1,
  SPOT_QUERY = 2,
  SPOT_REMOVE = 3,
  SPOT_PAYOFF_INFO = 5,
};

// Modes of draw_spot_chip; a spot action's value equals the mode it needs.
enum ChipMode : int16_t { CHIP_DRAW = 0, CHIP_LIFT = 1, CHIP_ERASE = 3 };

inline constexpr int16_t kChipWidth = 11;
inline constexpr int16_t kChipHeight = 10;
inline constexpr int16_t kRackChips = 5;
inline constexpr int16_t kRackStep = 17;     // from one rack chip to the next
inline constexpr int16_t kRackHitZone = 13;  // a rack chip answers to offsets 0..12 of its step

struct RackOrigin {
  int16_t x;
  int16_t y;
};
// The rack's top-left corner for the current game (its TableGame's rack).
RackOrigin rack_origin();
// Rack chip k (0..4, values 1, 5, 25, 100, 500): its rectangle, corners included.
void rack_chip_rect(int16_t k, int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2);
// Rack index of a chip value, -1 for a value that is no chip.
int16_t rack_index_of_value(int16_t value);
// get_image of rack chip k into chip_picture (the pointer must already be hidden).
void capture_rack_chip(int16_t k);

// Where the current game shows the bankroll (its TableGame's positions). The bet and result
// line lies 17 pixels below it.
void bankroll_position(int16_t& x, int16_t& y);

// The value of the rack chip under the pointer (1, 5, 25, 100, 500), or 0 in a gap; on a chip
// it also captures that chip's picture into chip_picture. Called with the pointer in the rack.
int16_t pick_rack_chip();
// The player drags chip_picture with the pointer until the select button is released; the
// pointer position is then the drop point.
void carry_chip();
// Draws chip_picture at the pointer, saving the screen under it in carry_background.
void draw_carried_chip();

// The chip on a spot whose chip centre is (x, y) and whose StakeGrid cell is (i, j):
// CHIP_DRAW puts chip_picture there; CHIP_LIFT finds the chip by its centre colour, restores
// the empty table under it and loads the matching rack chip into chip_picture; CHIP_ERASE
// restores the empty table only. On the roulette layout a lift or erase also repairs the edge
// pixels it shares with staked neighbours.
void draw_spot_chip(int16_t x, int16_t y, int16_t i, int16_t j, ChipMode mode);
// Rack index (0..4) of the chip whose centre shows colour c, for the current game and video
// kind; `above` is the colour of the pixel just above the centre (used in CGA only).
int16_t chip_index_for_colour(int16_t c, int16_t above);

// Copies the 11-pixel-wide piece of clean_table whose top-left corner is (x1, y1), rows y1 to
// y2, into `destination` as an 11 x 10 picture. Bytes outside clean_table read as 0 and
// nothing is written past the end of `destination`.
void cut_table_piece(int16_t x1, int16_t y1, int16_t y2, std::span<uint8_t> destination);
// move_to the first point, then line_to each following one, in the current colour. `points`
// holds x, y pairs.
void draw_polyline(int16_t count, const int16_t* points);

// The only way the bankroll changes: adds the amount to bankroll and turn_net, redraws the
// bankroll, and logs a bankroll_change event. The bankroll is held at kBankrollCeiling: a win
// adds only up to it (turn_net and the event get what was really added), and nothing wraps.
void bankroll_change(int16_t amount);
// The bet and result line, 17 pixels below (x, y): `text` written over the line's whole field
// of nine characters.
void show_bet_line(int16_t x, int16_t y, const char* text);
// Redraws the bet line "Bet:%d".
void show_bet(int16_t x, int16_t y);
// Logs the turn event of a settled turn with its result code and the table total it was played
// with.
void log_turn_event(int16_t result);
// For the hosts' spoken table (the notes of the event log, machine/events.h): whether a host
// listens, and the bet that the next bankroll_change settles, in words.
bool table_spoken();
void note_settled_bet(const std::string& spot);

// No stake cell and no table total may pass 32,767. stake_fits says whether `amount` can be
// added to `stake`; placement_fits whether the chip about to be put down (carried_stake, or
// else a new selected_chip, which also raises table_total) fits on a cell holding
// `cell_stake`. A spot routine refuses a placement that does not fit, as if the spot took no
// bet.
bool stake_fits(int16_t stake, int16_t amount);
bool placement_fits(int16_t cell_stake);

// The spot actions on a spot whose stake is StakeGrid[i][j] and whose chip sits at (x, y): put
// down (refused when it does not fit), pick up, remove and query, with their chip pictures.
// Returns non-zero when a chip was put down or a stack taken off. Payoff information is the
// game's own.
int16_t stake_spot_action(SpotAction action, int16_t x, int16_t y, int16_t i, int16_t j);

}  // namespace baize
