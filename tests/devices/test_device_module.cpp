// The real sound, music, camera, position, orientation and secret-store backends are not in the app:
// they come from libtaximeter-devices.so beside the program. The window gets them from there (its real
// gpsd source is asked for NMEA on loopback); a copy of the program with the module beside it plays a
// recorded drive, and one with no module, a file that is no library or a library that is not the module
// beside it runs its trip, says what is wrong and goes on as without a position source.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
const std::string kWithout =
    "; sound, music, the camera, the position sources, the orientation sensor and the secret store are not "
    "available in this run";

std::string read_file(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The libraries a program or library is linked against, as the dynamic loader reads them.
std::string needed(const std::string& file) {
    std::string out;
    FILE* p = popen(("readelf -d '" + file + "'").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (fgets(buf, sizeof buf, p))
        if (std::string(buf).find("(NEEDED)") != std::string::npos) out += buf;
    pclose(p);
    return out;
}

// Starts `argv` in `cwd` with its standard output and error in files (and offscreen, as in a test).
pid_t start(const std::vector<std::string>& argv, const fs::path& cwd, const fs::path& out, const fs::path& err) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 || chdir(cwd.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

int wait_for(pid_t pid) {
    int st = 0;
    if (waitpid(pid, &st, 0) != pid) return -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

fs::path fresh_dir(const std::string& name) {
    const fs::path dir = fs::path(testing::TempDir()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

bool has_text(const nlohmann::json& texts, const std::string& name, const std::string& text) {
    for (const auto& t : texts)
        if (t[0] == name && t[1] == text) return true;
    return false;
}
}  // namespace

TEST(DeviceModule, TheWindowGetsItsRealBackendsFromTheModuleBesideIt) {
    // The app is linked against none of the device libraries: they come with the module.
    const std::string app_needs = needed(TAXIMETER_BIN), module_needs = needed(TAXI_DEVICES_MODULE);
    EXPECT_NE(app_needs.find("libQt6Core.so"), std::string::npos) << app_needs;
    for (const char* lib : {"libQt6Multimedia.so", "libQt6Positioning.so", "libQt6Sensors.so", "libqt6keychain.so"}) {
        EXPECT_EQ(app_needs.find(lib), std::string::npos) << lib;
        EXPECT_NE(module_needs.find(lib), std::string::npos) << lib;
    }

    // A gpsd on loopback: the window's real position source (Qt Positioning, from the module) asks it
    // for NMEA as soon as the tracker starts it.
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(server, 1), 0);
    ASSERT_EQ(getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const std::string port = std::to_string(ntohs(addr.sin_port));

    const fs::path dir = fresh_dir("device-module-window");
    // Started from another folder: the module is found beside the program, not in the working folder.
    const pid_t app = start({TAXIMETER_BIN, "--data", (dir / "data").string(), "--location", "gpsd://127.0.0.1:" + port},
                            "/", dir / "out.txt", dir / "err.txt");
    ASSERT_GT(app, 0);
    std::string asked;
    pollfd p{server, POLLIN, 0};
    if (poll(&p, 1, 60000) == 1) {
        const int client = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
        pollfd c{client, POLLIN, 0};
        char ch = 0;
        while (client >= 0 && poll(&c, 1, 30000) == 1 && read(client, &ch, 1) == 1 && ch != '\n') asked += ch;
        if (client >= 0) close(client);
    }
    const std::string maps = read_file("/proc/" + std::to_string(app) + "/maps");
    kill(app, SIGKILL);
    wait_for(app);
    close(server);

    EXPECT_EQ(asked, R"(?WATCH={"enable":true,"nmea":true})")
        << read_file(dir / "err.txt") << read_file(dir / "data" / "taximeter.log");
    EXPECT_NE(maps.find(fs::canonical(TAXI_DEVICES_MODULE).string()), std::string::npos);
    EXPECT_NE(maps.find("libQt6Positioning.so"), std::string::npos);
    EXPECT_EQ(read_file(dir / "data" / "taximeter.log").find("Devices:"), std::string::npos);
}

TEST(DeviceModule, AMissingOrBrokenModuleIsSaidAndTheTripRunsWithoutAPositionSource) {
    const std::string drive = std::string(TAXI_SOURCE_DIR) + "/assets/city-drive.nmea";
    struct Case {
        const char* name;
        std::function<void(const fs::path& module)> place;  // what lies where the module belongs
        std::string drive;
        std::string said;    // the log's line about the module (DIR: the program's folder); "" for none
        std::string logged;  // the start of the position source's line in the log; "" for none
        std::string status, shown;
    };
    const auto module = [](const fs::path& m) { fs::copy_file(TAXI_DEVICES_MODULE, m); };
    const std::string no_source = "Location: no position source on this system";
    const std::vector<Case> cases = {
        {"as built", module, drive, "", "", "running", "GPS: fix"},
        // The module's own line, in the app's one log.
        {"as built, a drive that cannot be read", module, "/nonexistent/drive.nmea", "",
         "Location: cannot read the recorded drive /nonexistent/drive.nmea: ", "failed", "GPS: failed"},
        {"missing", [](const fs::path&) {}, drive,
         "Devices: the device module is missing (neither DIR/libtaximeter-devices.so nor ", no_source, "failed",
         "GPS: failed"},
        {"not a library", [](const fs::path& m) { std::ofstream(m) << "not a library\n"; }, drive,
         "Devices: cannot open the device module DIR/libtaximeter-devices.so: ", no_source, "failed", "GPS: failed"},
        {"another library", [](const fs::path& m) { fs::copy_file(TAXI_MODULE_WITHOUT_ENTRY, m); }, drive,
         "Devices: cannot open the device module DIR/libtaximeter-devices.so: it has no taximeter_devices_open" + kWithout,
         no_source, "failed", "GPS: failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = fresh_dir(std::string("device-module-") + std::to_string(&c - cases.data()));
        const fs::path program = dir / "taximeter";
        fs::copy_file(TAXIMETER_BIN, program);
        c.place(dir / "libtaximeter-devices.so");
        std::ofstream(dir / "script.txt") << "tap btn_obj_play\nframe 0.5 10\ndump\n";
        const pid_t app = start({program.string(), "--headless", "--data", (dir / "data").string(), "--location",
                                 "nmea:" + c.drive, "--script", (dir / "script.txt").string()},
                                "/", dir / "out.txt", dir / "err.txt");
        ASSERT_GT(app, 0);
        ASSERT_EQ(wait_for(app), 0) << read_file(dir / "err.txt");
        std::istringstream out(read_file(dir / "out.txt"));
        nlohmann::json dump;
        for (std::string line; std::getline(out, line);)
            if (line.rfind("{", 0) == 0) dump = nlohmann::json::parse(line);
        ASSERT_TRUE(dump.is_object()) << read_file(dir / "out.txt");

        std::string devices_line;
        bool logged = c.logged.empty();
        for (const std::string line : dump["log"]) {
            if (line.rfind("Devices:", 0) == 0) devices_line = line;
            if (!c.logged.empty() && line.rfind(c.logged, 0) == 0) logged = true;
        }
        EXPECT_NE(dump["display"][0], "00:00:00");  // the trip runs
        EXPECT_TRUE(logged) << dump["log"];
        EXPECT_EQ(dump["location"]["status"], c.status);
        EXPECT_TRUE(has_text(dump["texts"], "txt_location_state", c.shown)) << dump["texts"];
        if (c.said.empty()) {
            EXPECT_EQ(devices_line, "");
            continue;
        }
        std::string said = c.said;
        said.replace(said.find("DIR"), 3, dir.string());
        EXPECT_EQ(devices_line.rfind(said, 0), 0u) << devices_line;
        EXPECT_TRUE(devices_line.ends_with(kWithout)) << devices_line;
        // And in the log file, where a person looks.
        EXPECT_NE(read_file(dir / "data" / "taximeter.log").find(devices_line), std::string::npos);
    }
}

TEST(DeviceModule, AWindowWithoutTheModuleSaysSoAndStartsWithoutAPositionSource) {
    // The window's own system position source is made from the module on its first use (the tracker's
    // start): without the module that start still says both lines, the module's first.
    const fs::path dir = fresh_dir("device-module-window-missing");
    const fs::path program = dir / "taximeter";
    fs::copy_file(TAXIMETER_BIN, program);
    const pid_t app = start({program.string(), "--data", (dir / "data").string()}, "/", dir / "out.txt", dir / "err.txt");
    ASSERT_GT(app, 0);
    const fs::path log = dir / "data" / "taximeter.log";
    const std::string no_source = "Location: no position source on this system";
    std::string text;
    for (int i = 0; i < 600 && text.find(no_source) == std::string::npos; ++i) {
        usleep(100'000);
        text = read_file(log);
    }
    kill(app, SIGKILL);
    wait_for(app);
    const std::size_t said = text.find("Devices: the device module is missing (neither " + (dir / "libtaximeter-devices.so").string());
    ASSERT_NE(said, std::string::npos) << text << read_file(dir / "err.txt");
    EXPECT_NE(text.find(kWithout, said), std::string::npos) << text;
    EXPECT_LT(said, text.find(no_source)) << text;
}

TEST(DeviceModule, AHeadlessRunAskedForARealBackendSaysAMissingModuleAtStart) {
    // The camera and the secret store are made on first use; a run that never uses them still learns at
    // start that the module is missing, as the one asked for a position source does.
    const std::vector<std::vector<std::string>> asked = {{"--camera", "system"}, {"--keychain"}};
    for (const std::vector<std::string>& extra : asked) {
        SCOPED_TRACE(extra[0]);
        const fs::path dir = fresh_dir("device-module-headless" + extra[0]);
        const fs::path program = dir / "taximeter";
        fs::copy_file(TAXIMETER_BIN, program);
        std::ofstream(dir / "script.txt") << "dump\n";
        std::vector<std::string> argv = {program.string(), "--headless", "--data", (dir / "data").string(),
                                         "--script", (dir / "script.txt").string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        const pid_t app = start(argv, "/", dir / "out.txt", dir / "err.txt");
        ASSERT_GT(app, 0);
        ASSERT_EQ(wait_for(app), 0) << read_file(dir / "err.txt");
        const nlohmann::json dump = nlohmann::json::parse(read_file(dir / "out.txt"));
        std::string devices_line;
        for (const std::string line : dump["log"])
            if (line.rfind("Devices:", 0) == 0) devices_line = line;
        EXPECT_EQ(devices_line.rfind("Devices: the device module is missing (neither " + (dir / "libtaximeter-devices.so").string(), 0), 0u)
            << dump["log"];
        EXPECT_TRUE(devices_line.ends_with(kWithout)) << devices_line;
    }
}
