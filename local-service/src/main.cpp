// kestrova-local-service: runs the stand-in until SIGINT or SIGTERM.

#include <csignal>
#include <iostream>
#include <mutex>
#include <stdexcept>

#include "kestrova/local_service.h"

int main(int argc, char** argv) {
    using namespace kestrova::local;

    // Exit status is 2 for a bad command line, 1 when the service can't start, and 0 after help or
    // a normal stop.
    CommandLine commandLine;
    try {
        commandLine = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::cerr << "kestrova-local-service: " << e.what() << "\nTry 'kestrova-local-service --help'.\n";
        return 2;
    }
    if (commandLine.help) {
        std::cout << usageText();
        return 0;
    }

    // Static, so the callback can use it without capturing it. It keeps a code line from mixing
    // with the "listening on" line, since the callback may run on a server thread.
    static std::mutex outputMutex;
    commandLine.options.onSmsCode = [](const std::string& phoneMasked, const std::string& code) {
        std::lock_guard lock(outputMutex);
        std::cout << "SMS code for " << phoneMasked << ": " << code << std::endl;
    };

    // Block the stop signals before any server thread exists, so only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit this mask from their creator, so it has to be set before start().
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // The options are moved out here, so commandLine.options must not be read after this line.
    LocalService service(std::move(commandLine.options));
    try {
        service.start();
    } catch (const std::exception& e) {
        std::cerr << "kestrova-local-service: " << e.what() << '\n';
        return 1;
    }
    {
        std::lock_guard lock(outputMutex);
        std::cout << "listening on " << service.origin() << std::endl;
    }
    std::cerr << "data folder: " << service.dataDir().string() << '\n';

    int received = 0;
    // A signal that came during startup stayed pending and is picked up here at once.
    sigwait(&stopSignals, &received);
    service.stop();
    return 0;
}
