// SPDX-License-Identifier: MIT
// The desktop's way to carry a player: baize --export-player writes SCORES and HISTORY of the
// disk as one file (docs/player-disk.md), baize --import-player puts such a file, or a plain
// SCORES, on another disk; a file that is not a player's changes nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "e2e/e2e_files.h"
#include "startup/scores.h"

namespace {

using namespace baize::test;

std::vector<uint8_t> player(const std::string& name, int32_t bankroll) {
  const auto a = baize::new_player_scores(name);
  std::vector<uint8_t> v(a.begin(), a.end());
  for (int k = 0; k < 4; ++k) {
    v[182 + k] = static_cast<uint8_t>(static_cast<uint32_t>(bankroll) >> (8 * k));
  }
  return v;
}
std::vector<uint8_t> bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

TEST(PlayerCarry, ExportedOnOneDiskImportedOnAnother) {
  const auto scores = player("Flo", 4321);
  const std::string history =
      "session game=roulette level=2 start=1000 end=4321 turns=9 best_win=875\n";
  // A disk with the player (the first run only makes it: it has no HISTORY yet).
  const ProgramRun from = run_in_fresh_disk("carry_from", kMenuProgram, "--version", &scores);
  put_file(from.dir / "HISTORY", bytes(history));
  ASSERT_EQ(std::system(("cd '" + from.dir.string() + "' && '" + kMenuProgram +
                         "' --export-player p.bzp > out.txt 2>&1")
                            .c_str()),
            0);
  const auto bundle = file_bytes(from.dir / "p.bzp");
  std::string want = "BAIZE PLAYER 1\nSCORES 198\n";
  want += std::string(scores.begin(), scores.end());
  want += "\nHISTORY " + std::to_string(history.size()) + "\n" + history + "\nEND\n";
  EXPECT_EQ(std::string(bundle.begin(), bundle.end()), want);

  const auto old = player("Old", 5);
  const ProgramRun to = run_in_fresh_disk(
      "carry_to", kMenuProgram, "--import-player '" + (from.dir / "p.bzp").string() + "'", &old);
  EXPECT_EQ(to.status, 0) << to.output;
  EXPECT_NE(to.output.find("Flo with $4321"), std::string::npos) << to.output;
  EXPECT_EQ(file_bytes(to.dir / "SCORES"), scores);
  EXPECT_EQ(file_bytes(to.dir / "HISTORY"), bytes(history));

  // A picture is refused and nothing changes.
  put_file(to.dir / "pic.png", bytes(std::string("\x89PNG\r\n\x1a\n") + std::string(300, 'x')));
  ASSERT_NE(std::system(("cd '" + to.dir.string() + "' && '" + kMenuProgram +
                         "' --import-player pic.png > out.txt 2>&1")
                            .c_str()),
            0);
  EXPECT_EQ(file_bytes(to.dir / "SCORES"), scores);

  // While a table elsewhere holds the disk's lock, the import waits for it to leave: the table
  // would write its bankroll over the imported player.
  const int lock_fd = ::open((to.dir / "SCORES.LCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(lock_fd, 0);
  ASSERT_EQ(::flock(lock_fd, LOCK_EX | LOCK_NB), 0);
  const int held =
      std::system(("cd '" + to.dir.string() + "' && '" + kMenuProgram + "' --import-player '" +
                   (from.dir / "p.bzp").string() + "' > held.txt 2>&1")
                      .c_str());
  ::close(lock_fd);
  EXPECT_NE(held, 0);
  const auto said = file_bytes(to.dir / "held.txt");
  EXPECT_NE(std::string(said.begin(), said.end()).find("a table is open on this disk"),
            std::string::npos);
  put_file(to.dir / "SCORES", old);
  ASSERT_EQ(std::system(("cd '" + to.dir.string() + "' && '" + kMenuProgram +
                         "' --import-player '" + (from.dir / "p.bzp").string() + "' > out.txt 2>&1")
                            .c_str()),
            0);
  EXPECT_EQ(file_bytes(to.dir / "SCORES"), scores);
  if (!HasFailure()) {
    fs::remove_all(from.dir);
    fs::remove_all(to.dir);
  }
}

}  // namespace
