/*
 * Opens HTTP and HTTPS downloads with libcurl as pull streams. Open initialises libcurl once per
 * process, then CurlStream::Start puts an easy handle in a private multi handle and runs the
 * transfer until the status is known. Read drives the multi handle only while its buffer holds no
 * unread bytes, and the write callback appends incoming bytes to that buffer, so fetching follows
 * the reader's pace.
 */
#include "platform/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace corvatt {

namespace {

// The function-local static runs curl_global_init only on the first call; every later call returns
// that first outcome, so a failed initialisation is not retried.
bool GlobalInit() {
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

// A transfer driven by the reader: the multi interface runs only while Read needs more data.
class CurlStream : public HttpStream {
public:
    CurlStream() : m_easy(curl_easy_init()), m_multi(curl_multi_init()) {}
    // The easy handle leaves the multi handle before either is freed, and the header list it
    // points to is freed last.
    ~CurlStream() override {
        if (m_multi && m_easy) curl_multi_remove_handle(m_multi, m_easy);
        if (m_easy) curl_easy_cleanup(m_easy);
        if (m_multi) curl_multi_cleanup(m_multi);
        if (m_headers) curl_slist_free_all(m_headers);
    }
    CurlStream(const CurlStream&) = delete;
    CurlStream& operator=(const CurlStream&) = delete;

    bool Start(const std::string& address, const CurlHttpClient::Options& options) {
        if (!m_easy || !m_multi) return false;
        m_headers = curl_slist_append(m_headers, "Accept: */*");
        m_headers = curl_slist_append(m_headers, "Cache-Control: no-cache");
        m_headers = curl_slist_append(m_headers, "Pragma: no-cache");
        curl_easy_setopt(m_easy, CURLOPT_URL, address.c_str());
        // Only http and https are accepted, both for the first request and for any redirect
        // target.
        curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(m_easy, CURLOPT_MAXREDIRS, options.max_redirects);
        curl_easy_setopt(m_easy, CURLOPT_USERAGENT, HttpClient::kUserAgent);
        curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headers);
        curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!options.ca_file.empty()) curl_easy_setopt(m_easy, CURLOPT_CAINFO, options.ca_file.c_str());
        curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT, options.connect_timeout_s);
        // With a limit of one byte a second, libcurl aborts when the speed stays below that for
        // stall_timeout_s seconds.
        curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME, options.stall_timeout_s);
        curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_easy, CURLOPT_BUFFERSIZE, 64L * 1024);
        curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &CurlStream::OnData);
        curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
        if (curl_multi_add_handle(m_multi, m_easy) != CURLM_OK) return false;
        // Run until the first body bytes or the end, so that the status is known.
        while (!m_done && m_buffer.empty()) {
            if (!Drive()) return false;
        }
        // A transfer that finished with an error fails here; one that ended cleanly, even with no
        // body, goes on to the status check.
        if (m_done && m_result != CURLE_OK) return false;
        long status = 0;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        // Any status outside 200–299 makes Open return null, including 0 when no response arrived.
        if (status < 200 || status > 299) return false;
        curl_off_t length = -1;
        curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        m_length = length > 0 ? length : 0;
        const char* url = nullptr;
        curl_easy_getinfo(m_easy, CURLINFO_EFFECTIVE_URL, &url);
        // Only the final address after redirects counts. An http address redirected to https is
        // verified, while https redirected to http is not.
        m_verified = url != nullptr && std::strncmp(url, "https://", 8) == 0;
        return true;
    }

    std::int64_t ContentLength() const override { return m_length; }
    bool Verified() const override { return m_verified; }

    long Read(std::uint8_t* data, std::size_t size) override {
        // The buffer is emptied only once fully consumed. The loop repeats because one Drive round
        // may bring no bytes.
        while (m_buffer.size() - m_offset == 0 && !m_done) {
            m_buffer.clear();
            m_offset = 0;
            if (!Drive()) return -1;
        }
        const std::size_t available = m_buffer.size() - m_offset;
        if (available == 0) return m_result == CURLE_OK ? 0 : -1;
        const std::size_t n = std::min(size, available);
        std::memcpy(data, m_buffer.data() + m_offset, n);
        m_offset += n;
        return static_cast<long>(n);
    }

private:
    static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* self) {
        auto* stream = static_cast<CurlStream*>(self);
        const std::size_t n = size * count;
        // Consumed bytes are dropped before appending, while bytes not yet read stay in place from
        // m_offset on.
        if (stream->m_offset > 0 && stream->m_offset == stream->m_buffer.size()) {
            stream->m_buffer.clear();
            stream->m_offset = 0;
        }
        stream->m_buffer.insert(stream->m_buffer.end(), data, data + n);
        return n;
    }

    // One round of the transfer; false when the multi interface itself failed.
    bool Drive() {
        int running = 0;
        if (curl_multi_perform(m_multi, &running) != CURLM_OK) return false;
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                m_done = true;
                m_result = message->data.result;
            }
        }
        if (running == 0) {
            m_done = true;
            return true;
        }
        // Waits up to 100 ms for socket activity only when this round brought no unread bytes.
        if (m_buffer.size() == m_offset) curl_multi_poll(m_multi, nullptr, 0, 100, nullptr);
        return true;
    }

    CURL* m_easy = nullptr;
    CURLM* m_multi = nullptr;
    curl_slist* m_headers = nullptr;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_offset = 0;
    bool m_done = false;
    CURLcode m_result = CURLE_OK;
    std::int64_t m_length = 0;
    bool m_verified = false;
};

}  // namespace

CurlHttpClient::CurlHttpClient() : CurlHttpClient(Options{}) {}

CurlHttpClient::CurlHttpClient(Options options) : m_options(std::move(options)) {}

bool CurlHttpClient::Available() { return GlobalInit(); }

// Null when libcurl cannot be initialised or Start fails; the stream is then destroyed along with
// its handles.
std::unique_ptr<HttpStream> CurlHttpClient::Open(const std::string& address) {
    if (!GlobalInit()) return nullptr;
    auto stream = std::make_unique<CurlStream>();
    if (!stream->Start(address, m_options)) return nullptr;
    return stream;
}

}  // namespace corvatt
