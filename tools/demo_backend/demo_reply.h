#pragma once

#include "fixtures/fake_backend/fake_reply.h"
#include "fixtures/fake_backend/recorded_request.h"
#include "utils/iso_time.h"
#include "utils/json.h"

#include <QString>

#include <chrono>
#include <optional>

// Small pieces every route of the demo backend answers with.
namespace marvu::demo {

// Where the service's API lives below the origin: "/api/v1".
const QString &apiPrefix();

fake::FakeReply jsonReply(int status, const Json &body);
// {"code": code, "message": message}
fake::FakeReply refusal(int status, const char *code, const char *message);
// {"message": text}
fake::FakeReply messageReply(int status, const char *text);

// The request body as a JSON object; none for anything else.
std::optional<Json> bodyObject(const fake::RecordedRequest &request);
// The string member `key`; empty when it is missing or not a string.
QString textOf(const Json &body, const char *key);

IsoTime later(const IsoTime &from, std::chrono::microseconds by);

}  // namespace marvu::demo
