#pragma once

// Whether the device has a network, as the platform reports it. This says only that a route out
// could exist (on Linux: an interface other than loopback is up and has an address), not that a
// given server answers: that is for the request itself to find out.

#include <functional>
#include <vector>

namespace engine::platform {

// One network interface as the platform lists it (one entry per address on Linux).
struct InterfaceEntry {
  bool up = false;
  bool loopback = false;
  // An IPv4 or IPv6 address (link-layer entries carry none).
  bool has_ip_address = false;
};

// True when some entry is up, is not loopback and has an address.
[[nodiscard]] bool reachable_over(const std::vector<InterfaceEntry>& entries);

// The device's interfaces now (Linux: getifaddrs); empty when they cannot be listed.
[[nodiscard]] std::vector<InterfaceEntry> list_interfaces();

// The answer for the frame loop: the probe installed below, or reachable_over(list_interfaces()),
// listed again only when the kernel reports a change of a link or an address.
[[nodiscard]] bool network_reachable();

// Replaces the platform's answer (tests, tools); an empty function restores it.
void set_network_probe(std::function<bool()> probe);

}  // namespace engine::platform
