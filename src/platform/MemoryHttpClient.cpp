/*
 * Serves stored resources from memory through the HttpClient interface: Put and Remove fill a map
 * keyed by exact address, and Open records each request and hands out a MemoryStream over a copy
 * of the resource. The stream reads the body in order and can be set to fail after a given byte
 * count; the mutex guards the map, the request list and the availability flag.
 */
#include "platform/MemoryHttpClient.h"

#include <algorithm>
#include <cstring>

namespace corvatt {

namespace {

class MemoryStream : public HttpStream {
public:
    explicit MemoryStream(MemoryHttpClient::Resource resource) : m_resource(std::move(resource)) {}

    std::int64_t ContentLength() const override {
        // With send_length off the length is reported as 0.
        return m_resource.send_length ? static_cast<std::int64_t>(m_resource.body.size()) : 0;
    }
    long Read(std::uint8_t* data, std::size_t size) override {
        // Once fail_read_after bytes have been delivered every read returns -1, and reads before
        // that are cut short to stop exactly at that count. Example: a 10-byte body with
        // fail_read_after 4 and reads of 8 gives 4, then -1; without a failure set, the end of the
        // body reads 0.
        if (m_resource.fail_read_after >= 0 && static_cast<long>(m_offset) >= m_resource.fail_read_after) return -1;
        std::size_t n = std::min(size, m_resource.body.size() - m_offset);
        if (m_resource.fail_read_after >= 0) {
            n = std::min(n, static_cast<std::size_t>(m_resource.fail_read_after) - m_offset);
        }
        std::memcpy(data, m_resource.body.data() + m_offset, n);
        m_offset += n;
        return static_cast<long>(n);
    }
    bool Verified() const override { return m_resource.verified; }

private:
    MemoryHttpClient::Resource m_resource;
    std::size_t m_offset = 0;
};

}  // namespace

void MemoryHttpClient::Put(const std::string& address, Resource resource) {
    std::lock_guard lock(m_mutex);
    m_resources[address] = std::move(resource);
}

void MemoryHttpClient::Remove(const std::string& address) {
    std::lock_guard lock(m_mutex);
    m_resources.erase(address);
}

void MemoryHttpClient::SetAvailable(bool available) {
    std::lock_guard lock(m_mutex);
    m_available = available;
}

std::vector<std::string> MemoryHttpClient::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

bool MemoryHttpClient::Available() {
    std::lock_guard lock(m_mutex);
    return m_available;
}

std::unique_ptr<HttpStream> MemoryHttpClient::Open(const std::string& address) {
    std::lock_guard lock(m_mutex);
    // The address is recorded even when nothing is stored for it; Open then returns null.
    m_requests.push_back(address);
    auto found = m_resources.find(address);
    if (found == m_resources.end()) return nullptr;
    // The stream holds its own copy, so later Put or Remove calls do not change it.
    return std::make_unique<MemoryStream>(found->second);
}

}  // namespace corvatt
