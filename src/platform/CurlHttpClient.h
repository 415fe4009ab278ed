#pragma once

#include <string>

#include "platform/HttpClient.h"

namespace corvatt {

// HttpClient over libcurl: HTTP and HTTPS only, certificates checked, at most five redirects,
// a connect time-out and a stall time-out (less than one byte a second for that long).
class CurlHttpClient : public HttpClient {
public:
    struct Options {
        std::string ca_file;  // an extra trusted authority (PEM); empty: the system's store
        long connect_timeout_s = 15;
        long stall_timeout_s = 30;
        long max_redirects = 5;
    };

    CurlHttpClient();
    explicit CurlHttpClient(Options options);

    bool Available() override;
    std::unique_ptr<HttpStream> Open(const std::string& address) override;

private:
    Options m_options;
};

}  // namespace corvatt
