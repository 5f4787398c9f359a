// The phone page, answered on the room's own port: a plain GET of one of the page's files (the
// opening request that asks for no WebSocket, read by ReadHandshake in net/frames.h) is answered
// with that file, anything else with a short refusal, and the connection ends after one answer.
// No Qt, no networking: the route table and the answers' bytes alone.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace torvik::net {

struct HandshakeRead;

// A request target may be at most this long (the page's own are a few dozen bytes).
inline constexpr std::size_t MaxTargetBytes = 512;

// One file of the page as compiled into the program (net/page_files.cmake makes the table from
// web/phone when the build is configured).
struct PageFile {
  std::string_view name;   // "index.html": the target is "/" + name
  std::string_view type;   // its Content-Type
  std::string_view bytes;
  std::string_view tag;    // its ETag, quotes included: a hash of the bytes
};
// The page's files; index.html among them.
std::span<const PageFile> PageFiles();

// What a target is wrong by, before any route is looked at: 0 for a target of the page's form
// ("/" then letters, digits and "/._-~" and escapes, then perhaps "?" and a query), else the
// status to refuse it with (400, or 414 when it is too long); `why` says why.
int TargetFault(std::string_view target, std::string& why);

// The answer to a plain request (HandshakeRead::Kind::Page) from `files`.
struct PageAnswer {
  int status = 0;                    // 200, 304, 404 or 405
  const PageFile* file = nullptr;    // the file routed to, for 200 and 304
  std::string bytes;                 // head and body, to be written as they are
};
PageAnswer AnswerPage(const HandshakeRead& request, std::span<const PageFile> files);
inline PageAnswer AnswerPage(const HandshakeRead& request) { return AnswerPage(request, PageFiles()); }
// The answer to a request that is not read as one (400, 414, 431): a short text, then the end.
std::string AnswerRefused(int status);

// The Content-Security-Policy of every answer: the page's own files, and WebSocket to the host.
inline constexpr std::string_view PagePolicy =
    "default-src 'self'; connect-src 'self' ws:; img-src 'self' data:; style-src 'self'; script-src 'self'; "
    "object-src 'none'; base-uri 'none'; frame-ancestors 'none'";

}  // namespace torvik::net
