#include "models/mirror_signature.h"

#include "utils/json_reader.h"

namespace marvu {

MirrorSignature MirrorSignature::fromJson(const Json &object)
{
    const JsonReader reader(object, QStringLiteral("mirrorSignature"));
    return {reader.stringOr("keyId", QString()), reader.stringOr("sig", QString())};
}

Json MirrorSignature::toJson() const
{
    return Json{{"keyId", jsonString(keyId)}, {"sig", jsonString(sig)}};
}

}  // namespace marvu
