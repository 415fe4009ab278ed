#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/HttpClient.h"

namespace corvatt {

// An in-memory web for tests: answers by exact address.
class MemoryHttpClient : public HttpClient {
public:
    struct Resource {
        std::string body;
        bool send_length = true;    // announce the body's length
        bool verified = true;       // as if fetched over HTTPS with a verified certificate
        long fail_read_after = -1;  // reading fails once this many bytes were read; -1 never
    };

    void Put(const std::string& address, Resource resource);
    void Put(const std::string& address, std::string body) { Put(address, Resource{std::move(body)}); }
    void Remove(const std::string& address);
    void SetAvailable(bool available);
    // Every address asked for, in order.
    std::vector<std::string> Requests() const;

    bool Available() override;
    std::unique_ptr<HttpStream> Open(const std::string& address) override;

private:
    mutable std::mutex m_mutex;
    bool m_available = true;
    std::map<std::string, Resource> m_resources;
    std::vector<std::string> m_requests;
};

}  // namespace corvatt
