#include "engine/platform/network_reachability.h"

#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <utility>

namespace engine::platform {
namespace {

// The function-local static is built on first use, so a probe can be set even during another
// file's static initialisation.
std::function<bool()>& probe() {
  static std::function<bool()> installed;
  return installed;
}

// The interfaces' answer, listed again only when the kernel says a link or an address changed:
// listing them is a netlink round trip, too dear to pay every frame. Without the notification
// socket (or after the kernel dropped notifications) every call lists them afresh.
class InterfaceWatch {
 public:
  InterfaceWatch() {
    fd_ = socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd_ < 0) return;
    sockaddr_nl where{};
    where.nl_family = AF_NETLINK;
    where.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
    if (bind(fd_, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  InterfaceWatch(const InterfaceWatch&) = delete;
  InterfaceWatch& operator=(const InterfaceWatch&) = delete;
  ~InterfaceWatch() {
    if (fd_ >= 0) close(fd_);
  }

  bool reachable() {
    const std::lock_guard lock(mutex_);
    if (fd_ < 0 || changed()) {
      answer_ = reachable_over(list_interfaces());
      known_ = fd_ >= 0;
    }
    return answer_;
  }

 private:
  // Drains the pending notifications; true when there were any, or the answer is not known yet.
  bool changed() {
    bool any = !known_;
    char buffer[8192];
    while (true) {
      const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) {
        any = true;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // ENOBUFS: notifications were lost, so something changed.
      if (n < 0 && errno == ENOBUFS) any = true;
      return any;
    }
  }

  std::mutex mutex_;
  int fd_ = -1;
  bool known_ = false;
  bool answer_ = false;
};

}  // namespace

bool reachable_over(const std::vector<InterfaceEntry>& entries) {
  return std::any_of(entries.begin(), entries.end(), [](const InterfaceEntry& e) {
    return e.up && !e.loopback && e.has_ip_address;
  });
}

std::vector<InterfaceEntry> list_interfaces() {
  std::vector<InterfaceEntry> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (const ifaddrs* a = list; a; a = a->ifa_next) {
    InterfaceEntry e;
    e.up = (a->ifa_flags & IFF_UP) != 0;
    e.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
    // ifa_addr may be null for an interface without an address; AF_UNSPEC then leaves
    // has_ip_address false.
    const int family = a->ifa_addr ? a->ifa_addr->sa_family : AF_UNSPEC;
    e.has_ip_address = family == AF_INET || family == AF_INET6;
    out.push_back(e);
  }
  freeifaddrs(list);
  return out;
}

bool network_reachable() {
  if (const auto& p = probe()) return p();
  static InterfaceWatch watch;
  return watch.reachable();
}

void set_network_probe(std::function<bool()> p) {
  probe() = std::move(p);
}

}  // namespace engine::platform
