// The loopback service by hand: makes its certificates, offers a newer application with an
// installer that reports back to the suite over the session bus, plays the cloud service's
// accounts and shared profiles (with one account ready), and serves until Ctrl+C. With --hostile
// it gives the named hostile answer (service/hostile_answers.h) to the update check, the shared
// lists and the sign-in instead.
//   velmo_test_service [--port N] [--folder DIR] [--version X.Y.Z] [--installer FILE]
//                      [--hostile NAME]
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/app_messages.h"
#include "cloud/file_digest.h"
#include "profile/text_conversion.h"
#include "service/fake_cloud.h"
#include "service/hostile_answers.h"
#include "service/loopback_service.h"
#include "service/test_ca.h"

namespace {

// Stands in for an installer: reports progress and then its end, as a real one reports to the
// suite, from a child of the process the suite started.
std::string InstallerScript() {
    const std::string name = profile::WideToUtf8(app::kUpdaterMessageName);
    return "#!/bin/sh\n"
           "# A stand-in installer: it reports progress and its end to the suite, then exits.\n"
           "report() {\n"
           "  dbus-send --session --type=signal /org/velmo/Broadcast "
           "org.velmo.Broadcast.Message \"string:" +
           name +
           "\" \"uint64:$1\" \"int64:$2\"\n"
           "}\n"
           "report 4 40\nsleep 1\nreport 4 100\nsleep 1\nreport 1 0\n";
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    int port = 8443;
    std::string folder;
    std::string version = "99.0.0";
    std::string installer;
    std::string hostile;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--port")
            port = std::atoi(argv[i + 1]);
        else if (option == "--folder")
            folder = argv[i + 1];
        else if (option == "--version")
            version = argv[i + 1];
        else if (option == "--installer")
            installer = argv[i + 1];
        else if (option == "--hostile")
            hostile = argv[i + 1];
    }
    if (folder.empty()) {
        std::string pattern = "/tmp/velmo-service-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            return 1;
        folder = pattern;
    }
    cloud_test::TestCa ca;
    if (!cloud_test::MakeTestCa(folder, ca)) {
        std::fprintf(stderr, "openssl could not make the certificates in %s\n", folder.c_str());
        return 1;
    }
    if (installer.empty()) {
        installer = folder + "/installer.sh";
        std::ofstream(installer) << InstallerScript();
    }
    const std::string installerBytes = ReadFile(installer);
    const std::string digest = cloud::FileSha256Hex(installer);

    // Block the stop signals before the service's threads start, so that only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    cloud_test::LoopbackService service;
    if (!service.Start(ca.certFile, ca.keyFile, port)) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    // The application (device code 0, chip "ALL") is offered `version`; devices nothing newer.
    service.Respond("POST", "/api/updates", [&](const cloud_test::LoggedRequest& request) {
        cloud_test::ScriptedReply reply;
        if (request.body.find("_0_ALL_") != std::string::npos) {
            reply.body = "{\"path\":" + Quoted(service.Url("/download/AP.exe")) +
                         ",\"name\":\"AP\",\"version_name\":" + Quoted("V" + version) +
                         ",\"version\":" + Quoted(version) +
                         ",\"device_id\":0,\"sha256\":" + Quoted(digest) + "}";
        } else {
            reply.body = "{\"name\":\"\",\"version\":\"0\",\"device_id\":0}";
        }
        return reply;
    });
    cloud_test::ScriptedReply download;
    download.body = installerBytes;
    service.Script("GET", "/download/AP.exe", download);
    cloud_test::FakeCloud cloud(service);
    cloud.AddUser("player1", "player1@example.com", "secret123");
    // Something to find in the public list: a game mode and a macro another user shared.
    cloud.AddProfile("sharer1", "Night raid", "night_raid.json",
                     R"({"game_uuid":"night_raid","game_mode":"Night raid","AppLink":0,)"
                     R"("AppPath":"","AppName":"","Device":[],)"
                     R"("SynchroLight":{"LightInfo":{"Red":0,"Green":174,"Blue":199}}})",
                     4, true);
    cloud.AddProfile("sharer1", "Rapid fire", "rapid_fire.mac",
                     R"({"MacroName":"Rapid fire","Guid":"rapid_fire","Events":[],"Version":1})", 1,
                     true);

    if (!hostile.empty()) {
        bool known = false;
        for (const auto& [method, path] :
             {std::pair<const char*, const char*>{"POST", "/api/updates"},
              {"GET", "/api/profiles"},
              {"GET", "/api/user/profiles"},
              {"POST", "/api/authorizations"}}) {
            for (const cloud_test::HostileAnswer& answer :
                 cloud_test::HostileJsonAnswers(service, path)) {
                if (answer.name == hostile) {
                    service.Script(method, path, answer.reply);
                    known = true;
                }
            }
        }
        if (!known) {
            std::fprintf(stderr, "no hostile answer named %s\n", hostile.c_str());
            return 1;
        }
    }
    std::printf("Velmo test service on %s, offering version %s%s%s\n", service.Url("/").c_str(),
                version.c_str(), hostile.empty() ? "" : ", answering ", hostile.c_str());
    std::printf("Cloud account ready: player1 / secret123 (or register a new one)\n");
    std::printf("Start the suite with:\n  VELMO_CLOUD_HOST=%s VELMO_CA_FILE=%s make run\n",
                service.Host().c_str(), ca.caFile.c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    service.Stop();
    return 0;
}
