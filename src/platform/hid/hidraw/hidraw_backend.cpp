// Enumeration and opening of hidraw nodes.
#include "platform/hid/hidraw/hidraw_backend.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/hid/hidraw/hidraw_connection.h"
#include "platform/hid/hidraw/sysfs_node.h"
#include "platform/hid/report_descriptor.h"
#include "platform/win/constants.h"
#include "platform/win/system_error.h"

namespace hid::hidraw {

namespace {

// Turns hidraw nodes into device paths and turns such paths back into descriptions or open
// connections. EnumeratePaths makes one path per top-level collection; Describe and Connect later
// go through FindNode, which reads sysfs afresh and accepts a path only if it still fits the node.
// No list of nodes is kept between calls, so a device that left or was replaced in the meantime is
// noticed there. Only Connect opens the node itself.
int OpenNode(const std::string& path, int flags) {
    return ::open(path.c_str(), flags | O_CLOEXEC);
}

// A node whose device went away reads as a missing file; the rest map as for any file.
DWORD OpenError(int error) {
    switch (error) {
        case ENODEV:
        case ENXIO:
            return win::ERROR_FILE_NOT_FOUND;
        default:
            return win::ErrorFromErrno(error);
    }
}

// Collection numbers in a path start at 1 and appear only when the node has several collections.
// FindNode undoes exactly this, so the two must change together.
DevicePathParts PartsFor(const HidrawNode& node, std::size_t collection, std::size_t count) {
    DevicePathParts parts;
    parts.vendorId = node.vendorId;
    parts.productId = node.productId;
    parts.interfaceNumber = node.interfaceNumber;
    if (count > 1)
        parts.collection = static_cast<int>(collection + 1);
    parts.instance = node.name;
    return parts;
}

// The node's facts when `parts` still names one of its collections.
struct Match {
    HidrawNode node;
    std::size_t collection = 0;
    bool numbered = false;
};

// A node name can be reused by another device, so the ids and the interface number are compared as
// well as the name.
std::optional<Match> FindNode(const std::string& sysRoot, const DevicePathParts& parts) {
    auto node = ReadHidrawNode(sysRoot, parts.instance);
    if (!node || node->vendorId != parts.vendorId || node->productId != parts.productId ||
        node->interfaceNumber != parts.interfaceNumber)
        return std::nullopt;
    DescriptorParse parsed = ParseReportDescriptor(node->descriptor);
    const std::size_t count = parsed.collections.size();
    if (!parsed.ok() || count == 0)
        return std::nullopt;
    // "&col" is there exactly when the node has more than one collection.
    if ((count > 1) != parts.collection.has_value())
        return std::nullopt;
    // A collection number of 0 becomes -1 and wraps to a huge index, which the range check below
    // refuses.
    const std::size_t index =
        parts.collection ? static_cast<std::size_t>(*parts.collection - 1) : 0;
    if (index >= count)
        return std::nullopt;
    const bool numbered = parsed.collections[index].usesReportIds;
    return Match{std::move(*node), index, numbered};
}

}  // namespace

// The initializers run in the order the members are declared, so m_bRealNodes tests `opener`
// before m_opener moves it away. Declaring m_opener earlier would break that test.
HidrawBackend::HidrawBackend(std::string sysRoot, std::string devRoot, NodeOpener opener)
    : m_sysRoot(std::move(sysRoot)),
      m_devRoot(std::move(devRoot)),
      m_bRealNodes(m_sysRoot == "/sys" && m_devRoot == "/dev" && !opener),
      m_opener(opener ? std::move(opener) : NodeOpener(OpenNode)) {}

// A node that cannot be read, for instance because it vanished after the listing, or whose
// descriptor does not parse is left out without failing the rest.
std::vector<std::u16string> HidrawBackend::EnumeratePaths() {
    std::vector<std::u16string> paths;
    for (const std::string& name : ListHidrawNodes(m_sysRoot)) {
        auto node = ReadHidrawNode(m_sysRoot, name);
        if (!node)
            continue;
        DescriptorParse parsed = ParseReportDescriptor(node->descriptor);
        if (!parsed.ok())
            continue;
        const std::size_t count = parsed.collections.size();
        for (std::size_t i = 0; i < count; ++i) {
            std::u16string path = MakeDevicePath(PartsFor(*node, i, count));
            if (!path.empty())
                paths.push_back(std::move(path));
        }
    }
    return paths;
}

// Judges the instance name alone; whether the node still exists shows only in Describe or Connect.
bool HidrawBackend::Claims(const DevicePathParts& parts) const {
    return IsHidrawNodeName(parts.instance);
}

DescribeResult HidrawBackend::Describe(const DevicePathParts& parts) {
    DescribeResult result;
    auto match = FindNode(m_sysRoot, parts);
    if (!match) {
        result.error = win::ERROR_FILE_NOT_FOUND;
        return result;
    }
    result.description.vendorId = match->node.vendorId;
    result.description.productId = match->node.productId;
    result.description.versionNumber = match->node.versionNumber;
    // Only the descriptor is moved out of the match; the node's name is still needed below.
    result.description.descriptor = std::move(match->node.descriptor);
    result.description.collectionIndex = match->collection;
    result.description.nodeIdentity = NodeIdentity(match->node.name);
    return result;
}

std::string HidrawBackend::NodeIdentity(const std::string& name) const {
    // The device number of the node and the sysfs device behind it: a new enumeration onto the
    // same hidrawN changes at least one of them.
    struct stat info {};
    std::string identity;
    if (::stat((m_devRoot + "/" + name).c_str(), &info) == 0)
        identity = std::to_string(static_cast<unsigned long long>(info.st_rdev)) + "@" +
                   std::to_string(static_cast<unsigned long long>(info.st_ino));
    // The error_code overload does not throw: if the link cannot be resolved, the part after "|"
    // stays empty, just as the part before it does when stat fails.
    std::error_code ignored;
    identity +=
        "|" + std::filesystem::canonical(m_sysRoot + "/class/hidraw/" + name + "/device", ignored)
                  .string();
    return identity;
}

ConnectResult HidrawBackend::Connect(const DevicePathParts& parts, bool write, InputSink* sink) {
    ConnectResult result;
    auto match = FindNode(m_sysRoot, parts);
    if (!match) {
        result.error = win::ERROR_FILE_NOT_FOUND;
        return result;
    }
    // Asking for write access opens the node for reading too, so input reports can be read either
    // way.
    const int flags = (write ? O_RDWR : O_RDONLY) | O_NONBLOCK;
    const int fd = m_opener(m_devRoot + "/" + match->node.name, flags);
    if (fd < 0) {
        // errno is read straight after the opener, before another call can overwrite it.
        result.error = OpenError(errno);
        return result;
    }
    // The I/O thread relies on a non-blocking descriptor, whoever opened it.
    const int current = ::fcntl(fd, F_GETFL);
    // Adding to the flags just read keeps the others that the opener set.
    if (current < 0 || ::fcntl(fd, F_SETFL, current | O_NONBLOCK) < 0) {
        ::close(fd);
        result.error = win::ERROR_GEN_FAILURE;
        return result;
    }
    // From here the descriptor is in the connection's hands, so the failure path below has no
    // close of its own, unlike the one above.
    auto connection = std::make_unique<HidrawConnection>(fd, match->numbered, sink);
    if (!connection->ok()) {
        result.error = win::ERROR_NOT_ENOUGH_MEMORY;
        return result;
    }
    result.connection = std::move(connection);
    return result;
}

// m_changes is built without m_sysRoot and m_devRoot, so with other folders its count would say
// nothing about the nodes enumerated here. Watching starts with the first Count call, and an empty
// result means that no count is to be had.
std::optional<std::uint64_t> HidrawBackend::ChangeCount() {
    if (!m_bRealNodes)
        return std::nullopt;
    return m_changes.Count();
}

}  // namespace hid::hidraw
