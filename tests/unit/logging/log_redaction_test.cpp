#include "services/log_privacy.h"
#include "services/log_redaction.h"

#include <gtest/gtest.h>

namespace {

struct Rewrite {
    const char *name;
    QString input;
    QString output;
};

// Names the row in test names and failure messages.
void PrintTo(const Rewrite &row, std::ostream *out)
{
    *out << row.name;
}

class LogRedaction : public testing::TestWithParam<Rewrite> {};

TEST_P(LogRedaction, Message)
{
    EXPECT_EQ(marvu::redactLogMessage(GetParam().input), GetParam().output);
}

const QString jwt = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ1MSJ9.c2lnbmF0dXJl-_x");

INSTANTIATE_TEST_SUITE_P(Patterns, LogRedaction, testing::Values(
    Rewrite{"BearerHeader", "Authorization: Bearer abc.DEF-123_x~rest", "Authorization: Bearer ***~rest"},
    Rewrite{"BearerJwtGoesWhole", "Bearer " + jwt, "Bearer ***"},
    Rewrite{"JwtInUrl", "GET https://h/api?ticket=" + jwt + "&x=1", "GET https://h/api?ticket=***&x=1"},
    Rewrite{"UpperCaseUuid", "node 123E4567-E89B-12D3-A456-426614174000 up", "node *** up"},
    Rewrite{"QueryToken", "token=abc&x=1", "token=***&x=1"},
    Rewrite{"KeyKeptAsWritten", "refreshToken=abc Password=x PASS=y", "refreshToken=*** Password=*** PASS=***"},
    Rewrite{"SecretStopsAtQuote", "{secret=hunter2\"}", "{secret=***\"}"},
    Rewrite{"ValueStopsAtEcmaWhiteSpace", QStringLiteral("token=abc\u00a0next\u3000"),
            QStringLiteral("token=***\u00a0next\u3000")},
    Rewrite{"CaseFoldingIsAsciiOnly", QStringLiteral("\u017Fecret=x to\u212Aen=y"),
            QStringLiteral("\u017Fecret=x to\u212Aen=y")},
    Rewrite{"ColonForm", "secret: hunter2 Token:abc pass:\tx", "secret: *** Token:*** pass:\t***"},
    Rewrite{"ColonFormKeysAreWholeWords", "bypass: 10.0.0.1 tokens: 3 refreshToken: abc refresh_token: d (pass: x",
            "bypass: 10.0.0.1 tokens: 3 refreshToken: *** refresh_token: *** (pass: ***"},
    Rewrite{"EqualsFormMatchesInsideNames", "bypass=x", "bypass=***"},
    // A quoted JSON member is not a key=value pair and keeps its value.
    Rewrite{"JsonPasswordMemberKept", R"({"password":"x"})", R"({"password":"x"})"},
    Rewrite{"PlainTextUnchanged", "connected to de-1 in 120 ms", "connected to de-1 in 120 ms"}),
    [](const testing::TestParamInfo<Rewrite> &info) { return std::string(info.param.name); });

TEST(ScrubTun2socksTail, AddressesGoTheRestStays)
{
    const std::vector<std::pair<QString, QString>> rows = {
        {"[TCP] dial 1.2.3.4:443: connection refused", "[TCP] dial <redacted>: connection refused"},
        {"[UDP] dial [2001:db8::1]:53: i/o timeout", "[UDP] dial <redacted>: i/o timeout"},
        {"[UDP] symmetric NAT 10.0.0.2:5000->8.8.8.8:53: drop packet from 9.9.9.9:53",
         "[UDP] symmetric NAT <redacted>-><redacted>: drop packet from <redacted>"},
        {"a\n[TCP] dial x:1: e\nb", "a\n[TCP] dial <redacted>: e\nb"},
        {"[ICMP] dial 1.2.3.4: e", "[ICMP] dial 1.2.3.4: e"},
        {"[TCP] dial 1.2.3.4 no separator", "[TCP] dial 1.2.3.4 no separator"},
    };
    for (const auto &[input, output] : rows)
        EXPECT_EQ(marvu::scrubTun2socksTail(input), output) << input.toStdString();
}

}  // namespace
