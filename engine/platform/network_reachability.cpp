/*
 * Answers whether the device has a network by walking the current interface list, unless an
 * installed probe answers instead; nothing is cached between calls.
 */
#include "engine/platform/network_reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <utility>

namespace engine::platform {
namespace {

// The function-local static is built on first use, so a probe can be set even during another
// file's static initialisation.
std::function<bool()>& probe() {
  static std::function<bool()> installed;
  return installed;
}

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
  return reachable_over(list_interfaces());
}

void set_network_probe(std::function<bool()> p) {
  probe() = std::move(p);
}

}  // namespace engine::platform
