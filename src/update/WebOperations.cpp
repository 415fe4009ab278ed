/*
 * Implements the web helpers: a text fetch of a whole body, a file download that posts rising
 * percentages through a Downloader that remembers the last one posted, and a dotted version
 * comparison. Both fetches return kWebNoSession when the client is unavailable, kWebFailed on an
 * open or read error, and kWebDone otherwise; they set verified only on success.
 */
#include "update/WebOperations.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "common/text/Text.h"

namespace corvatt {

namespace {

// Splits on every dot and keeps empty parts: 1..2 gives 1, an empty part and 2, and an empty
// string gives one empty part.
std::vector<std::string> SplitDots(const std::string& version) {
    std::vector<std::string> parts(1);
    for (char c : version) {
        if (c == '.') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

int WebGetText(HttpClient& http, const std::string& address, std::string& text, bool* verified) {
    // verified is cleared first, so every failure path leaves it false.
    if (verified) *verified = false;
    if (!http.Available()) return kWebNoSession;
    std::unique_ptr<HttpStream> stream = http.Open(address);
    if (!stream) return kWebFailed;
    std::string bytes;
    std::uint8_t buffer[kWebReadSize];
    for (;;) {
        const long n = stream->Read(buffer, sizeof(buffer));
        if (n < 0) return kWebFailed;
        if (n == 0) break;
        bytes.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
    }
    text = text::SanitizeUtf8(bytes);
    if (verified) *verified = stream->Verified();
    return kWebDone;
}

void Downloader::PostProgress(const Post& post, int percent) {
    // A value equal to the last one posted is dropped, even when that value came from an earlier
    // download.
    if (!post || percent == m_last_posted.load()) return;
    m_last_posted = percent;
    post(percent);
}

int Downloader::Download(HttpClient& http, const std::string& address, const std::string& path, const Post& post,
                         bool* verified) {
    if (verified) *verified = false;
    PostProgress(post, 0);
    if (!http.Available()) return kWebNoSession;
    PostProgress(post, 2);
    std::unique_ptr<HttpStream> stream = http.Open(address);
    if (!stream) return kWebFailed;
    PostProgress(post, 8);

    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) return kWebFailed;

    // blocks counts the whole read pieces in the reported length. For example, 102400 bytes give
    // 10 blocks; each read adds 90, so the posts run 19, 28 and on up to 100 after ten reads, and
    // values above 100 are not posted. A length below one piece gives 0 blocks and no posts
    // between 10 and 100.
    const std::int64_t blocks = stream->ContentLength() / static_cast<std::int64_t>(kWebReadSize);
    PostProgress(post, 10);
    std::int64_t acc = 0;
    std::uint8_t buffer[kWebReadSize];
    for (;;) {
        const long n = stream->Read(buffer, sizeof(buffer));
        if (n < 0) return kWebFailed;
        if (n == 0) break;
        // A short write (a full disk) leaves a cut file: the download has failed.
        if (std::fwrite(buffer, 1, static_cast<std::size_t>(n), file.get()) != static_cast<std::size_t>(n)) {
            return kWebFailed;
        }
        acc += 90;
        if (blocks > 0 && acc / blocks + 10 <= 100) PostProgress(post, static_cast<int>(acc / blocks + 10));
    }
    // The file is released and closed here so that a failed close, which includes a failed final
    // flush, fails the download.
    if (std::fclose(file.release()) != 0) return kWebFailed;
    PostProgress(post, 100);
    if (verified) *verified = stream->Verified();
    return kWebDone;
}

int CompareVersions(const std::string& a, const std::string& b) {
    const std::vector<std::string> left = SplitDots(a);
    const std::vector<std::string> right = SplitDots(b);
    // Parts are compared as numbers, so 1.2.10 is newer than 1.2.9 (-1), while 1.2 against 1.2.0
    // gives 2.
    if (left.size() != right.size()) return 2;
    for (std::size_t i = 0; i < left.size(); ++i) {
        const int x = text::ToInt(left[i]);
        const int y = text::ToInt(right[i]);
        if (x > y) return -1;
        if (x < y) return 1;
    }
    return 0;
}

}  // namespace corvatt
