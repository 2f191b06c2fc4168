// Runs the credential store's real backend once per process, so a test can see a value outlive it:
//   credentials_probe SERVICE set KEY     (the value on standard input, never on the command line)
//   credentials_probe SERVICE get KEY     prints "value <bytes>" or "absent"
//   credentials_probe SERVICE erase KEY
// Each prints "lasting yes|no" first: whether the platform's store could be used.
#include <QCoreApplication>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/credentials.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::cerr << "usage: credentials_probe SERVICE set|get|erase KEY\n";
        return 2;
    }
    const std::string service = argv[1], op = argv[2], key = argv[3];
    std::unique_ptr<Credentials> store = make_qt_credentials(service, [] { return false; });
    // Reading first, as the app does at start-up, tells whether the store is there.
    const std::optional<std::string> value = store->get(key);
    std::cout << "lasting " << (store->lasting() ? "yes" : "no") << "\n";
    if (op == "get") {
        std::cout << (value ? "value " + *value : std::string("absent")) << "\n";
    } else if (op == "set") {
        const std::string v{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
        store->set(key, v);
        if (store->get(key) != v) return 1;  // this run answers with the new value at once
    } else if (op == "erase") {
        store->erase(key);
        if (store->get(key)) return 1;
    } else {
        std::cerr << "unknown operation " << op << "\n";
        return 2;
    }
    // Going away waits for the store to take the change.
    store.reset();
    return 0;
}
