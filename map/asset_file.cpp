#include "map/asset_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace pondrix {
namespace {

bool refuse(std::string* error, const std::filesystem::path& file, const std::string& why) {
  if (error) *error = file.string() + ": " + why;
  return false;
}

// Closes the descriptor on every way out.
class OwnedDescriptor {
 public:
  explicit OwnedDescriptor(int fd) : fd_(fd) {}
  ~OwnedDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  OwnedDescriptor(const OwnedDescriptor&) = delete;
  OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
  [[nodiscard]] int get() const { return fd_; }

 private:
  int fd_;
};

// Reads the file open as `fd`, named `file` in the reasons.
bool read_descriptor(int fd, const std::filesystem::path& file, std::string& text,
                     std::string* error, std::size_t limit) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return refuse(error, file, std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return refuse(error, file, "not a regular file");
  if (static_cast<std::size_t>(info.st_size) > limit) {
    return refuse(error, file, "larger than " + std::to_string(limit) + " bytes");
  }
  std::string read;
  read.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return refuse(error, file, std::string("cannot be read: ") + std::strerror(errno));
    }
    if (n == 0) break;
    // Checked again while reading: the file may grow after its size was looked at.
    if (read.size() + static_cast<std::size_t>(n) > limit) {
      return refuse(error, file, "larger than " + std::to_string(limit) + " bytes");
    }
    read.append(buffer, static_cast<std::size_t>(n));
  }
  text = std::move(read);
  return true;
}

// Opened without waiting, so a FIFO with no writer cannot block here; what was opened is then
// judged by its descriptor, so a file swapped for something else after a check cannot slip by.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;

bool refuse_unopened(std::string* error, const std::filesystem::path& file) {
  return refuse(error, file, errno == ENOENT ? "no such file" : std::strerror(errno));
}

}  // namespace

bool read_text_file(const std::filesystem::path& file, std::string& text, std::string* error,
                    std::size_t limit) {
  const OwnedDescriptor fd(::open(file.c_str(), kOpenFlags));
  if (fd.get() < 0) return refuse_unopened(error, file);
  return read_descriptor(fd.get(), file, text, error, limit);
}

AssetFolder::AssetFolder(std::filesystem::path folder)
    : folder_(std::move(folder)),
      fd_(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

AssetFolder::~AssetFolder() {
  if (fd_ >= 0) ::close(fd_);
}

bool AssetFolder::read(const std::filesystem::path& file, std::string& text, std::string* error,
                       std::size_t limit) const {
  if (fd_ < 0) return read_text_file(file, text, error, limit);
  const OwnedDescriptor fd(::openat(fd_, file.filename().c_str(), kOpenFlags));
  if (fd.get() < 0) return refuse_unopened(error, file);
  return read_descriptor(fd.get(), file, text, error, limit);
}

std::filesystem::path default_asset_dir() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path dir = executable.parent_path();
    for (int up = 0; up <= 3; ++up) {
      const fs::path candidate = dir / "share" / "pondrix" / "assets";
      if (fs::is_directory(candidate / "Pondrix", ec)) return candidate;
      if (!dir.has_parent_path() || dir.parent_path() == dir) break;
      dir = dir.parent_path();
    }
  }
  return "assets";
}

}  // namespace pondrix
