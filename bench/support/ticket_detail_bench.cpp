/*
 * Measures the path from a ticket's raw JSON bytes to the rows shown on its screen. One synthetic
 * ticket is serialised before timing starts, then each iteration parses it, converts it to the
 * model and builds the rows with English texts. Throughput is reported per message.
 */
#include "l10n/app_localizations.h"
#include "models/ticket.h"
#include "screens/tickets/ticket_message_rows.h"

#include <benchmark/benchmark.h>

namespace {

// Appends rather than prefixes: GCC 12 at -O3 reports a false -Wrestrict for "literal" + std::string.
std::string numbered(const char *prefix, int number, const char *suffix = "")
{
    std::string text = prefix;
    text += std::to_string(number);
    text += suffix;
    return text;
}

// A ticket of 1,000 messages as the backend sends it: mostly text, some with links, quotes, images
// and logs.
QByteArray longTicket()
{
    marvu::Json messages = marvu::Json::array();
    for (int i = 0; i < 1000; ++i) {
        // The index drives the mix: 7, 57 and so on are images, 3, 100 and so on are logs, and
        // every fifth message carries a link and a mail address. All messages have an image URL,
        // whatever their type.
        marvu::Json message{{"id", numbered("m", i)},
                            {"ticketId", "t1"},
                            {"senderType", i % 2 ? "ADMIN" : "USER"},
                            {"messageType", i % 50 == 7 ? "IMAGE" : i % 97 == 3 ? "LOG" : "TEXT"},
                            {"content", i % 5 == 0 ? numbered("See https://status.example.com/incidents/", i,
                                                                  " or write to help@example.museum.")
                                                   : "The connection drops every few minutes since the update, "
                                                     "on every node I tried."},
                            {"imageUrls", marvu::Json::array({numbered("https://cdn.example.com/", i, ".png")})},
                            {"createdAt", "2026-03-01T08:15:30.250123Z"}};
        // Message 9 quotes m6 and message 19 quotes m16: the target is always an earlier message
        // in the same ticket.
        if (i % 10 == 9)
            message["replyToId"] = numbered("m", i - 3);
        messages.push_back(message);
    }
    const marvu::Json ticket{{"id", "t1"},
                             {"ticketNumber", 42},
                             {"title", "No connection"},
                             {"createdAt", "2026-03-01T08:00:00Z"},
                             {"updatedAt", "2026-03-01T08:00:00Z"},
                             {"messages", messages}};
    return QByteArray::fromStdString(ticket.dump());
}

// Reading the ticket's answer and building its bubbles, per message.
void readTicketAndBuildRows(benchmark::State &state)
{
    const QByteArray body = longTicket();
    const std::unique_ptr<marvu::AppLocalizations> texts = marvu::lookupAppLocalizations("en");
    for (auto _ : state) {
        const marvu::Ticket ticket = marvu::Ticket::fromJson(marvu::parseJson(body, "ticket"));
        // Keeps the compiler from dropping rows that nothing reads.
        benchmark::DoNotOptimize(marvu::ticketMessageRows(ticket, {}, *texts));
    }
    // The factor has to equal the number of messages longTicket() builds, or the rate per message
    // is wrong.
    state.SetItemsProcessed(state.iterations() * 1000);
}

BENCHMARK(readTicketAndBuildRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
