// The firmware stream against the virtual mouse, and a large download from the loopback server
// against curl fetching the same file.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "device/DeviceManager.h"
#include "platform/CurlHttpClient.h"
#include "sim/VirtualHidBackend.h"
#include "update/FirmwareImage.h"
#include "update/WebOperations.h"

// Handed to posix_spawnp, so the server process inherits this process's environment.
extern char** environ;

namespace corvatt {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A simulated "v1-wired" device behind a DeviceManager, with its upgrade interface opened for ids
// 0x1209 and 0x0001. Both benchmarks send every packet through ExchangeUpgradeReport on this
// manager.
struct UpgradeTarget {
    std::shared_ptr<VirtualHidBackend> sim = VirtualHidBackend::Create("v1-wired");
    DeviceManager devices;
    UpgradeTarget() {
        // The backend is registered first, so the open that follows runs against the simulated
        // device.
        devices.AddBackend(sim);
        devices.OpenUpgradeInterface(0x1209, 0x0001);
    }
};

// One data packet: built (chunk numbers, CRCs, padding) and written to the upgrade interface.
void BM_StreamPacket(benchmark::State& state) {
    UpgradeTarget target;
    std::vector<std::uint8_t> data(48, 0x5A);
    // One start packet is sent before timing begins, so the timed data packets follow a start
    // packet, just as they do in the full stream.
    UpgradePacket start = StartPacket();
    target.devices.ExchangeUpgradeReport(start.data());
    std::uint16_t chunk = 0;
    for (auto _ : state) {
        UpgradePacket packet = DataPacket(data.data(), data.size(), chunk);
        benchmark::DoNotOptimize(target.devices.ExchangeUpgradeReport(packet.data()));
        // The chunk number advances by 3 per packet and wraps through the 16-bit cast. For
        // example, 65535 + 3 becomes 2.
        chunk = static_cast<std::uint16_t>(chunk + 3);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StreamPacket);

// A 64 KiB image from the start packet to the end packet, without the two 10 ms pauses.
void BM_StreamImage64KiB(benchmark::State& state) {
    UpgradeTarget target;
    std::vector<std::uint8_t> image(64 * 1024);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
    StreamCallbacks callbacks;
    callbacks.exchange = [&](std::uint8_t* packet) { return target.devices.ExchangeUpgradeReport(packet); };
    // (size + kPacketDataSize - 1) / kPacketDataSize is the rounded-up count of data packets. The
    // + 2 adds the start and end packets.
    const std::size_t packets = (image.size() + kPacketDataSize - 1) / kPacketDataSize + 2;
    // Kept separately from the library's own timing, and used only to derive the per-packet
    // figure.
    std::chrono::nanoseconds elapsed{0};
    for (auto _ : state) {
        const auto begin = Clock::now();
        UpgradePacket start = StartPacket();
        target.devices.ExchangeUpgradeReport(start.data());
        StreamImage(image.data(), image.size(), callbacks);
        UpgradePacket end = EndPacket();
        target.devices.ExchangeUpgradeReport(end.data());
        elapsed += Clock::now() - begin;
    }
    state.counters["packets"] = static_cast<double>(packets);
    // Total nanoseconds are divided by 1000 to get microseconds, then by the packets sent across
    // all iterations.
    state.counters["us_per_packet"] =
        static_cast<double>(elapsed.count()) / 1000.0 / static_cast<double>(packets * state.iterations());
}
BENCHMARK(BM_StreamImage64KiB)->Unit(benchmark::kMillisecond);

// The loopback server with a 50 MB file, shared by the two download benchmarks.
struct Site {
    // The process id in the folder name keeps concurrent runs from sharing or deleting each
    // other's files.
    fs::path folder = fs::temp_directory_path() / ("corvatt-bench-update-" + std::to_string(getpid()));
    pid_t pid = -1;
    int https_port = 0;
    Site() {
        fs::create_directories(folder / "www");
        std::ofstream out(folder / "www" / "big.bin", std::ios::binary);
        // One 1 MiB patterned block is written 50 times, giving 52,428,800 bytes.
        std::string block(1 << 20, '\0');
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31 + 7);
        for (int i = 0; i < 50; ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
        out.close();
        const std::string root = (folder / "www").string();
        const std::string ports = (folder / "ports").string();
        const char* argv[] = {"python3", CORVATT_SERVER_SCRIPT, root.c_str(), ports.c_str(), nullptr};
        posix_spawnp(&pid, "python3", nullptr, nullptr, const_cast<char* const*>(argv), environ);
        // Polls every 25 ms, up to 400 times (10 s), for the ports file. If the file never
        // appears, https_port stays 0.
        for (int i = 0; i < 400 && !fs::exists(ports); ++i) usleep(25000);
        int http_port = 0;
        // The file is read as two whitespace-separated integers: first the HTTP port, which is
        // discarded, then the HTTPS port.
        std::ifstream(ports) >> http_port >> https_port;
    }
    ~Site() {
        // The server is terminated and reaped before the folder is removed. The folder holds the
        // served file, the CA file path and the download target.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        fs::remove_all(folder);
    }
    std::string Address() const { return "https://127.0.0.1:" + std::to_string(https_port) + "/big.bin"; }
    std::string Ca() const { return (folder / "ca.pem").string(); }
    std::string Target() const { return (folder / "down.bin").string(); }
};

// A function-local static, so the 50 MB file and the server are set up only when a download
// benchmark first runs. They are torn down at program exit.
Site& TheSite() {
    static Site site;
    return site;
}

void BM_Download50MB(benchmark::State& state) {
    Site& site = TheSite();
    CurlHttpClient::Options options;
    options.ca_file = site.Ca();
    CurlHttpClient http(options);
    Downloader downloader;
    for (auto _ : state) {
        // The progress callback does nothing. Any result other than kWebDone marks the run as
        // failed and leaves the loop.
        if (downloader.Download(http, site.Address(), site.Target(), [](int) {}) != kWebDone) {
            state.SkipWithError("download failed");
            break;
        }
    }
    // Bytes per iteration are taken from the size of the file actually written.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(site.Target())));
}
// Each download runs a fixed 5 times and is timed by wall clock, because much of the time is spent
// waiting on the loopback server.
BENCHMARK(BM_Download50MB)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_CurlCommand50MB(benchmark::State& state) {
    Site& site = TheSite();
    const std::string command =
        "curl -s --cacert '" + site.Ca() + "' -o '" + site.Target() + "' '" + site.Address() + "'";
    for (auto _ : state) {
        // Any non-zero status from std::system, whether from the shell or from curl, stops the
        // run.
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("curl failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(site.Target())));
}
BENCHMARK(BM_CurlCommand50MB)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace corvatt

BENCHMARK_MAIN();
