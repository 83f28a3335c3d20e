// The demo backend: serves the client's backend API with sample accounts on loopback, so that marvu
// can be tried without the real service. It prints the environment the client needs, then serves
// until it is stopped.

#include "tools/demo_backend/demo_backend.h"
#include "tools/demo_backend/demo_request_log.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <exception>
#include <memory>

// Exits with 2 for a bad port and 1 when the setup throws; otherwise the result is that of the
// event loop, which runs until the process is stopped.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("marvu-demo-backend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves the marvu backend API with sample accounts on loopback."));
    parser.addHelpOption();
    const QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("Loopback address to listen on."),
                                        QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on; 0 picks a free one."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    // The environment variable is only the option's default value, so a kind given on the command
    // line wins over it.
    const QCommandLineOption updateOfferOption(
        QStringLiteral("update-offer"),
        QStringLiteral("Offer version 9: none, optional or force (default: MARVU_DEMO_UPDATE_OFFER, else none)."),
        QStringLiteral("kind"), qEnvironmentVariable("MARVU_DEMO_UPDATE_OFFER"));
    const QCommandLineOption updateFromOption(
        QStringLiteral("update-from"),
        QStringLiteral("Install folder packed as the offered package (default: MARVU_DEMO_UPDATE_FROM)."),
        QStringLiteral("folder"), qEnvironmentVariable("MARVU_DEMO_UPDATE_FROM"));
    const QCommandLineOption requestLogOption(
        QStringLiteral("request-log"),
        QStringLiteral("Also write each request (method, path, query, status, JSON body) as a JSON line to this file."),
        QStringLiteral("file"));
    const QCommandLineOption rotateOption(
        QStringLiteral("rotate-node-credentials"),
        QStringLiteral("Hand out new credentials for every node with each node list, as a service that rotates them."));
    parser.addOption(hostOption);
    parser.addOption(portOption);
    parser.addOption(updateOfferOption);
    parser.addOption(updateFromOption);
    parser.addOption(requestLogOption);
    parser.addOption(rotateOption);
    // Handles --help and unknown options itself by printing a message and ending the process, so
    // the code below sees only a command line that parsed.
    parser.process(application);

    bool portValid = false;
    const uint port = parser.value(portOption).toUInt(&portValid);
    // toUInt already refuses a sign or letters, but not large numbers. Without the upper limit the
    // cast to quint16 below would wrap: 65536 would become 0 and quietly pick a free port.
    if (!portValid || port > 65535) {
        std::fprintf(stderr, "demo backend: --port must be a number from 0 to 65535\n");
        return 2;
    }

    marvu::demo::DemoBackend backend;
    // Declared outside the try block because the connected lambda keeps a reference to it and uses
    // it for as long as requests are answered.
    std::unique_ptr<marvu::demo::DemoRequestLog> requestLog;
    try {
        if (parser.isSet(requestLogOption)) {
            requestLog = std::make_unique<marvu::demo::DemoRequestLog>(parser.value(requestLogOption));
            // Connected before listen, so the file has the requests from the first one on.
            QObject::connect(&backend, &marvu::demo::DemoBackend::answered, &backend,
                             [&requestLog](const marvu::fake::RecordedRequest &request, int status) {
                                 requestLog->record(request, status);
                             });
        }
        if (parser.isSet(rotateOption))
            backend.rotateNodeCredentials();
        backend.listen(QHostAddress(parser.value(hostOption)), quint16(port));
        // An unknown kind, a missing required file or an unreadable one throws from here and ends
        // the start with the message below, before any environment is printed.
        backend.offerUpdate(marvu::demo::demoUpdateOfferKind(parser.value(updateOfferOption)),
                            parser.value(updateFromOption));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "demo backend: %s\n", error.what());
        return 1;
    }

    // Comes after listen because with port 0 the real port is known only then. Every line that
    // isn't NAME=value starts with '#', so the whole output can be read as shell assignments.
    QTextStream out(stdout);
    out << "# marvu demo backend on " << backend.baseUrl() << '\n';
    out << "MARVU_API_BASE=" << backend.baseUrl() << '\n';
    out << "MARVU_MIRROR_BASES=" << backend.baseUrl() << '\n';
    out << "MARVU_TRUSTED_KEYS=" << backend.trustedKeys() << '\n';
    for (const marvu::demo::DemoAccount &account : backend.accounts()) {
        out << "# account " << account.username << " / " << account.password << ": " << account.role << ", "
            << account.devices.size() << " of " << account.deviceLimit << " devices" << (account.blocked ? ", blocked" : "")
            << '\n';
    }
    // Qt::endl also flushes the stream. A script reading through a pipe has all the lines above
    // once it sees this one, instead of waiting on a buffer while the backend serves.
    out << "# ready" << Qt::endl;

    // Requests are logged to stderr, which keeps stdout to the environment lines. The stream is
    // captured by reference and stays alive because exec returns only when serving is over.
    QTextStream log(stderr);
    QObject::connect(&backend, &marvu::demo::DemoBackend::served, &backend,
                     [&log](const QString &line) { log << "[demo backend] " << line << Qt::endl; });
    return application.exec();
}
