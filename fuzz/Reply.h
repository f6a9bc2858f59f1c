#pragma once

#include "FuzzSupport.h"

#include "net/HttpClient.h"

namespace fuzz {

// A 200 reply from an input "<Content-Type value>\n<body>": the service chooses both the header
// and the body, so both are fuzzed.
inline net::HttpReply replyOf(const QByteArray &input)
{
    const Split split = splitAt(input, '\n');
    net::HttpReply reply;
    reply.status = 200;
    reply.headers.append({QByteArrayLiteral("Content-Type"), split.head});
    reply.body = split.tail;
    return reply;
}

} // namespace fuzz
