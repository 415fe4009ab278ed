#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace corvatt {

// One response body being read.
class HttpStream {
public:
    virtual ~HttpStream() = default;
    // The announced body length; 0 when the server gave none.
    virtual std::int64_t ContentLength() const = 0;
    // Up to size bytes of the body: the count read, 0 at the end, -1 when reading failed.
    virtual long Read(std::uint8_t* data, std::size_t size) = 0;
    // The body came over HTTPS from a server whose certificate was verified (after redirects).
    virtual bool Verified() const = 0;
};

// The web requests of the version checks and downloads.
class HttpClient {
public:
    static constexpr const char* kUserAgent = "VUV2.0/PC 5.5.0000";

    virtual ~HttpClient() = default;
    // Whether requests can be made at all (the library could be set up).
    virtual bool Available() = 0;
    // Sends a GET and waits for the response headers. Null when the address cannot be
    // reached or the answer is not a success (2xx).
    virtual std::unique_ptr<HttpStream> Open(const std::string& address) = 0;
};

}  // namespace corvatt
