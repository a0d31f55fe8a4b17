/*
 * Measures another process on the same Linux machine through /proc. A UDP port is first traced to
 * the process that holds its socket, and that pid then serves to read processor time and resident
 * memory. Each lookup gives an empty optional when it finds no match.
 */
#include "ProcessStats.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace korvex::loadgen {

namespace {

std::optional<std::string> UdpSocketInode(std::uint16_t port) {
    std::ifstream in("/proc/net/udp");
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
            timeout >> inode;
        // The local column ends in the port in hexadecimal, so an ending of :1F90 means port 8080.
        const std::size_t colon = local.find(':');
        if (colon == std::string::npos) continue;
        if (std::stoul(local.substr(colon + 1), nullptr, 16) == port) return inode;
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> FindUdpPortOwner(std::uint16_t port) {
    const std::optional<std::string> inode = UdpSocketInode(port);
    if (!inode) return std::nullopt;
    // Each entry in a process's fd directory is a link, and a socket's link text carries its inode
    // number, which ties the port to a pid.
    const std::string target = "socket:[" + *inode + "]";
    std::error_code ec;
    for (const auto& process : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = process.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        // With an error code, a directory that can't be opened yields no entries, so processes of
        // other users are passed over instead of ending the search.
        for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", ec)) {
            if (std::filesystem::read_symlink(fd.path(), ec).string() == target)
                return std::stoi(name);
        }
    }
    return std::nullopt;
}

std::optional<double> ProcessCpuSeconds(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may hold spaces; the fields after it are plain.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    // Skipping the parenthesis and the space after it lands on field 3, so eleven skips leave user
    // and system time next. Both are in clock ticks: 250 and 50 at 100 ticks per second make 3.0
    // s.
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i)
        fields >> skip;  // fields 3 to 13
    double user = 0, system = 0;
    if (!(fields >> user >> system)) return std::nullopt;
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::optional<double> ProcessRssMb(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        // The value is in kB and stod stops at the unit, so 20480 kB gives 20.
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return std::nullopt;
}

}  // namespace korvex::loadgen
