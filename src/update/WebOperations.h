#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "platform/HttpClient.h"

namespace corvatt {

// Result codes of the web operations.
inline constexpr int kWebDone = 1;
inline constexpr int kWebNoSession = 0;
inline constexpr int kWebFailed = -1;

// Body reads are made in pieces of this size.
inline constexpr std::size_t kWebReadSize = 10240;

// The body of address as text (invalid UTF-8 replaced). verified (if given): the body came over
// HTTPS with a verified certificate.
int WebGetText(HttpClient& http, const std::string& address, std::string& text, bool* verified = nullptr);

// Downloads to files and posts progress percentages. The last posted value is kept from one
// download to the next; a value equal to it is not posted again.
class Downloader {
public:
    using Post = std::function<void(int percent)>;

    // post may be empty (no progress). verified as for WebGetText.
    int Download(HttpClient& http, const std::string& address, const std::string& path, const Post& post,
                 bool* verified = nullptr);
    int LastPosted() const { return m_last_posted.load(); }

private:
    void PostProgress(const Post& post, int percent);

    std::atomic<int> m_last_posted{0};
};

// 1: a is older than b, -1: a is newer, 0: equal, 2: a different number of dotted parts.
int CompareVersions(const std::string& a, const std::string& b);

}  // namespace corvatt
