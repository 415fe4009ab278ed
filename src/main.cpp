// corvatt: the desktop program. Builds the real services and runs start-up on the Qt host.
#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Startup.h"
#include "device/HidapiBackend.h"
#include "platform/CurlHttpClient.h"
#include "platform/DeviceMonitor.h"
#include "platform/Environment.h"
#include "platform/Folders.h"
#include "platform/IniRegistry.h"
#include "platform/LocalSingleInstance.h"
#include "platform/Log.h"
#include "platform/OwnWindowKeyCapture.h"
#include "platform/PosixLauncher.h"
#include "platform/UserLanguage.h"
#include "platform/XInputKeyCapture.h"
#include "platform/XdgAutostart.h"
#include "sim/SimulatorActions.h"
#include "sim/VirtualHidBackend.h"
#include "view/QtHost.h"

// Parses the command line and environment, builds each real service into one ProgramServices
// value, and hands it to RunProgram. Most services are locals of main that the struct only points
// at, so they live exactly as long as RunProgram runs. The registry, single-instance and autostart
// services are factories: lambdas that capture env by reference and build their object from the
// app name they are given. With --simulate, a virtual HID backend joins the hidraw one and is also
// wired into device-change events. The --quit path returns before any Qt object exists; every
// other path creates QApplication, records the primary screen, picks a key capture, builds a
// QtHost and then runs.
int main(int argc, char** argv) {
    // Skips argv[0], the program path; with an argc of 1 the vector is empty.
    std::vector<std::string> args(argv + 1, argv + argc);
    const corvatt::CommandLine command_line = corvatt::CommandLine::Parse(args);
    const corvatt::Environment env = corvatt::Environment::FromProcess();

    corvatt::Folders folders(env, corvatt::ExecutablePath());
    corvatt::PosixLauncher launcher;

    corvatt::ProgramServices services;
    services.folders = &folders;
    services.launcher = &launcher;
    corvatt::CurlHttpClient::Options http_options;
    http_options.ca_file = command_line.ca_file;
    corvatt::CurlHttpClient http(http_options);
    services.http = &http;
    services.user_ui_language = corvatt::UserUiLanguage(env);
    // The lambda captures env by reference, so it may only be called while main is still running,
    // which holds for calls made inside RunProgram.
    services.make_registry = [&env](const std::string& app_name) -> std::unique_ptr<corvatt::Registry> {
        return std::make_unique<corvatt::IniRegistry>(corvatt::IniRegistry::DefaultPath(env, app_name));
    };
    services.make_instance = [&env](const std::string& app_name) -> std::unique_ptr<corvatt::SingleInstance> {
        return std::make_unique<corvatt::LocalSingleInstance>(corvatt::LocalSingleInstance::DefaultFolder(env),
                                                              app_name);
    };

    services.make_autostart = [&env](const std::string& app_name) -> std::unique_ptr<corvatt::Autostart> {
        return std::make_unique<corvatt::XdgAutostart>(corvatt::XdgAutostart::DefaultPath(env, app_name), app_name);
    };
    services.executable_path = corvatt::ExecutablePath();

    // Real devices through hidraw, the virtual ones beside them with --simulate.
    services.backends.push_back(std::make_shared<corvatt::HidapiBackend>());
    std::shared_ptr<corvatt::VirtualHidBackend> simulated;
    if (command_line.simulate) {
        std::string list;
        // Joins the names with commas, e.g. {"v1-wired", "v2-wired"} gives "v1-wired,v2-wired";
        // Create gets this one list, and the message below prints error as the unknown name.
        for (const auto& name : command_line.simulate_devices) list += (list.empty() ? "" : ",") + name;
        std::string error;
        simulated = corvatt::VirtualHidBackend::Create(list, &error);
        if (!simulated) {
            std::fprintf(stderr, "corvatt: unknown virtual device \"%s\" (use v1-wired, v1-receiver, v2-wired)\n",
                         error.c_str());
            // Exit status 2, returned before any window exists and before any backend is used.
            return 2;
        }
        services.backends.push_back(simulated);
        // The mouse's own buttons and switch, from the tray menu.
        services.simulator_actions = corvatt::MakeSimulatorActions(simulated, command_line.simulate_devices);
    }
    corvatt::DeviceMonitor monitor;
    // Returns the function that undoes the connection: it clears the simulator hook first, then
    // stops the monitor. The monitor is captured by reference, so the disconnect must run before
    // main returns; simulated is a shared_ptr copy and is null without --simulate.
    services.connect_device_events = [&monitor, simulated](auto handler) -> std::function<void()> {
        monitor.Start(handler);
        if (simulated) simulated->SetDeviceChangeHook(handler);
        return [&monitor, simulated] {
            if (simulated) simulated->SetDeviceChangeHook(nullptr);
            monitor.Stop();
        };
    };

    // --quit only talks to the running instance and needs no window system.
    if (command_line.quit) return corvatt::RunProgram(command_line, services);

    QApplication::setApplicationName("Corvatt");
    QApplication application(argc, argv);
    if (QScreen* screen = QApplication::primaryScreen()) {
        // Screen size in device pixels is the logical size times the ratio, e.g. 1280x720 at ratio
        // 1.5 gives 1920x1080; the DPI is the logical value truncated to int.
        const QSize size = screen->size() * screen->devicePixelRatio();
        services.screen = {size.width(), size.height(), static_cast<int>(screen->logicalDotsPerInchX())};
    }

    corvatt::view::ViewOptions view_options;
    view_options.screenshot_path = command_line.screenshot;

    // Raw keys of the whole session where the X server gives them; else the keys of our windows.
    corvatt::Log::SetVerbosity(command_line.verbosity);
    std::unique_ptr<corvatt::KeyCapture> key_capture;
    // XInput is tried only on the xcb platform. The second argument is true when WAYLAND_DISPLAY
    // is unset. Open may still return null, which falls through to the window-only capture.
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        key_capture = corvatt::XInputKeyCapture::Open({}, !env.Has("WAYLAND_DISPLAY"));
    }
    if (!key_capture) {
        auto own_window = std::make_unique<corvatt::OwnWindowKeyCapture>();
        // The Qt host forwards each key of the program's windows through on_key, so this must be
        // set before view_options is copied into QtHost below. The raw pointer stays valid because
        // key_capture owns the object until main returns.
        view_options.on_key = [keys = own_window.get()](bool pressed, unsigned scan_code, unsigned keysym) {
            keys->OnWindowKey(pressed, scan_code, keysym);
        };
        key_capture = std::move(own_window);
        corvatt::Log::Diag("key capture: only the keys typed into this program's windows");
    }
    // Non-owning: key_capture keeps ownership for the rest of main.
    services.key_capture = key_capture.get();
    corvatt::view::QtHost host(view_options);
    services.host = &host;

    return corvatt::RunProgram(command_line, services);
}
