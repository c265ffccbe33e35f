#include "machine/dos.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>

#include "machine/machine.h"

namespace baize {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kTicksPerDay = 0x1800B0;  // 1,573,040: the BIOS count at midnight

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

Dos::~Dos() {
  for (auto& h : handles_) {
    if (h.file) std::fclose(h.file);
  }
}

void Dos::map_drive(int drive, const fs::path& dir) {
  if (drive < 1 || drive > 26) return;
  drives_[drive] = dir;
}

std::optional<fs::path> Dos::drive_dir(int drive) const {
  auto it = drives_.find(drive);
  if (it != drives_.end()) return it->second;
  if (drive == 3) return fs::current_path();  // a hard-disk installation by default
  return std::nullopt;
}

void Dos::set_current_drive(int drive) {
  if (drive_dir(drive)) current_drive_ = drive;
}

std::optional<fs::path> Dos::resolve(const std::string& dos_name) const {
  std::string name = dos_name;
  int drive = current_drive_;
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    drive = std::toupper(static_cast<unsigned char>(name[0])) - 'A' + 1;
    name = name.substr(2);
  }
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of("/\\") != std::string::npos || name.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  auto dir = drive_dir(drive);
  if (!dir) return std::nullopt;
  const std::string want = upper(name);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(*dir, ec)) {
    const std::string have = entry.path().filename().string();
    if (upper(have) == want) return entry.path();
  }
  return *dir / want;
}

bool Dos::exists(const std::string& dos_name) const {
  auto p = resolve(dos_name);
  std::error_code ec;
  return p && fs::is_regular_file(*p, ec);
}

int Dos::open_read(const std::string& dos_name) {
  auto p = resolve(dos_name);
  if (!p) return -1;
  std::error_code ec;
  if (!fs::is_regular_file(*p, ec)) return -1;
  for (int i = 0; i < kMaxHandles; ++i) {
    if (handles_[i].file) continue;
    std::FILE* f = std::fopen(p->c_str(), "rb");
    if (!f) return -1;
    handles_[i].file = f;
    return i;
  }
  return -1;
}

int Dos::create(const std::string& dos_name) {
  auto p = resolve(dos_name);
  if (!p) return -1;
  for (int i = 0; i < kMaxHandles; ++i) {
    if (handles_[i].file) continue;
    std::FILE* f = std::fopen(p->c_str(), "wb");
    if (!f) return -1;
    handles_[i].file = f;
    return i;
  }
  return -1;
}

int32_t Dos::read(int handle, void* buffer, int32_t count) {
  if (handle < 0 || handle >= kMaxHandles || !handles_[handle].file || count < 0) return -1;
  return static_cast<int32_t>(
      std::fread(buffer, 1, static_cast<size_t>(count), handles_[handle].file));
}

int32_t Dos::write(int handle, const void* buffer, int32_t count) {
  if (handle < 0 || handle >= kMaxHandles || !handles_[handle].file || count < 0) return -1;
  return static_cast<int32_t>(
      std::fwrite(buffer, 1, static_cast<size_t>(count), handles_[handle].file));
}

int32_t Dos::seek(int handle, int32_t offset, Whence whence) {
  if (handle < 0 || handle >= kMaxHandles || !handles_[handle].file) return -1;
  const int w = whence == Whence::kSet       ? SEEK_SET
                : whence == Whence::kCurrent ? SEEK_CUR
                                             : SEEK_END;
  if (std::fseek(handles_[handle].file, offset, w) != 0) return -1;
  return static_cast<int32_t>(std::ftell(handles_[handle].file));
}

int Dos::close(int handle) {
  if (handle < 0 || handle >= kMaxHandles || !handles_[handle].file) return -1;
  const int r = std::fclose(handles_[handle].file);
  handles_[handle].file = nullptr;
  return r == 0 ? 0 : -1;
}

bool Dos::replace_file(const std::string& dos_name, const std::vector<uint8_t>& bytes) {
  auto target = resolve(dos_name);
  if (!target) return false;
  fs::path tmp = *target;
  tmp += ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  std::error_code ec;
  if (ok) {
    fs::rename(tmp, *target, ec);
    ok = !ec;
  }
  if (!ok) {
    fs::remove(tmp, ec);
    return false;
  }
  // Make the rename itself durable.
  const int dfd = ::open(target->parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

std::optional<std::vector<uint8_t>> Dos::read_file(const std::string& dos_name) const {
  auto p = resolve(dos_name);
  if (!p) return std::nullopt;
  std::error_code ec;
  if (!fs::is_regular_file(*p, ec)) return std::nullopt;
  std::FILE* f = std::fopen(p->c_str(), "rb");
  if (!f) return std::nullopt;
  std::vector<uint8_t> out;
  uint8_t buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return out;
}

uint32_t Dos::time_to_ticks(DosTime t) {
  const uint64_t hundredths =
      ((uint64_t(t.hours) * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
  // Rounded up, so that the time read back right after setting it is the time that was set.
  return static_cast<uint32_t>((hundredths * 1193182u + 6553599u) / 6553600u) % kTicksPerDay;
}

DosTime Dos::ticks_to_time(uint32_t ticks) {
  ticks %= kTicksPerDay;
  // Hundredths since midnight: 65,536 / 1,193,182 s a tick, about 5.49 hundredths.
  const uint64_t h = (uint64_t(ticks) * 6553600u) / 1193182u;
  DosTime t;
  t.hundredths = static_cast<int>(h % 100);
  t.seconds = static_cast<int>((h / 100) % 60);
  t.minutes = static_cast<int>((h / 6000) % 60);
  t.hours = static_cast<int>((h / 360000) % 24);
  return t;
}

void Dos::set_start_time(DosTime t) {
  start_ticks_ = time_to_ticks(t);
}

DosTime Dos::time_of_day() const {
  return ticks_to_time(
      static_cast<uint32_t>((start_ticks_ + machine_.timer.ticks()) % kTicksPerDay));
}

int Dos::read_key_no_echo() {
  if (pending_scan_ >= 0) {
    const int s = pending_scan_;
    pending_scan_ = -1;
    return s;
  }
  uint16_t code = 0;
  for (;;) {
    machine_.sync(PumpReason::kInputPoll);
    if (machine_.keyboard.pop(code)) break;
    machine_.sync(PumpReason::kKeyWait);
    if (machine_.keyboard.pop(code)) break;
    if (machine_.quit_requested() && !machine_.quit_unwinds()) return 0;
  }
  const int ch = code & 0xFF;
  if (ch == 0) pending_scan_ = code >> 8;
  return ch;
}

void Dos::write_console(const std::string& text) {
  const uint8_t attr = machine_.video.is_text() ? 0x07 : 0x0F;
  for (char c : text) {
    if (c == '\n') machine_.video.teletype('\r', attr);
    machine_.video.teletype(c, attr);
  }
}

}  // namespace baize
