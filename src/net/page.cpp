#include "net/page.h"

#include <algorithm>

#include "net/frames.h"

namespace torvik::net {
namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// A character a path may hold as it is (RFC 3986's pchar, without the escape's "%").
bool IsPathChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string_view("-._~!$&'()*+,;=:@/").find(c) != std::string_view::npos;
}

std::string_view Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    default: return "Error";
  }
}

// Whether If-None-Match names `tag` (weakly compared, as RFC 9110 has it for this header).
bool Matches(std::string_view ifNoneMatch, std::string_view tag) {
  std::size_t from = 0;
  while (from <= ifNoneMatch.size()) {
    std::size_t comma = ifNoneMatch.find(',', from);
    if (comma == std::string_view::npos) comma = ifNoneMatch.size();
    std::string_view one = TrimBlanks(ifNoneMatch.substr(from, comma - from));
    if (one.starts_with("W/")) one.remove_prefix(2);
    if (one == "*" || (!one.empty() && one == tag)) return true;
    from = comma + 1;
  }
  return false;
}

// The head of every answer: one answer a connection, nothing kept by the browser without asking
// again (a new game's page is never mixed with an old one's), and the page kept to itself.
std::string Head(int status, std::string_view type, std::size_t length, std::string_view tag, bool allow) {
  std::string h = "HTTP/1.1 " + std::to_string(status) + " " + std::string(Reason(status)) + "\r\n";
  if (!type.empty()) h += "Content-Type: " + std::string(type) + "\r\n";
  h += "Content-Length: " + std::to_string(length) + "\r\n";
  if (!tag.empty()) h += "ETag: " + std::string(tag) + "\r\n";
  if (allow) h += "Allow: GET, HEAD\r\n";
  h += "Cache-Control: no-cache\r\nConnection: close\r\nX-Content-Type-Options: nosniff\r\nReferrer-Policy: no-referrer\r\n";
  h += "Content-Security-Policy: " + std::string(PagePolicy) + "\r\n\r\n";
  return h;
}

std::string Refusal(int status, bool allow = false) {
  const std::string body = std::string(Reason(status)) + "\n";
  return Head(status, "text/plain; charset=utf-8", body.size(), {}, allow) + body;
}

}  // namespace

int TargetFault(std::string_view target, std::string& why) {
  if (target.size() > MaxTargetBytes) {
    why = "a target over " + std::to_string(MaxTargetBytes) + " bytes";
    return 414;
  }
  // Only a path on this host: no "http://host/...", no "*", no "host:port".
  if (target.empty() || target.front() != '/') {
    why = "a target that is not a path";
    return 400;
  }
  for (const char c : target) {
    if (c == '\\') {
      why = "a backslash in the target";
      return 400;
    }
    if (c <= ' ' || c >= 0x7F || c == '#') {
      why = "a character a target may not hold";
      return 400;
    }
  }
  const std::string_view path = target.substr(0, target.find('?'));
  if (path.find("..") != std::string_view::npos || path.find("//") != std::string_view::npos) {
    why = "a step out of the page's folder";
    return 400;
  }
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') {
      if (!IsPathChar(path[i])) {
        why = "a character a path may not hold";
        return 400;
      }
      continue;
    }
    if (i + 2 >= path.size() || !IsHex(path[i + 1]) || !IsHex(path[i + 2])) {
      why = "a broken escape in the path";
      return 400;
    }
    // An escaped dot, slash or backslash is a way round the checks above: never one of ours.
    const int v = HexValue(path[i + 1]) * 16 + HexValue(path[i + 2]);
    if (v == '.' || v == '/' || v == '\\' || v < 0x20 || v >= 0x7F) {
      why = "an escaped dot, slash or control character in the path";
      return 400;
    }
    i += 2;
  }
  return 0;
}

PageAnswer AnswerPage(const HandshakeRead& request, std::span<const PageFile> files) {
  PageAnswer a;
  std::string why;
  if (const int fault = TargetFault(request.target, why); fault != 0) {
    a.status = fault;
    a.bytes = AnswerRefused(fault);
    return a;
  }
  const bool head = request.method == "HEAD";
  if (request.method != "GET" && !head) {
    a.status = 405;
    a.bytes = Refusal(405, true);
    return a;
  }
  const std::string_view path = std::string_view(request.target).substr(0, request.target.find('?'));
  const std::string_view name = path == "/" ? std::string_view("index.html") : path.substr(1);
  const auto it = std::find_if(files.begin(), files.end(), [&](const PageFile& f) { return f.name == name; });
  if (it == files.end()) {
    a.status = 404;
    a.bytes = Refusal(404);
    if (head) a.bytes.resize(a.bytes.find("\r\n\r\n") + 4);
    return a;
  }
  a.file = &*it;
  if (!request.ifNoneMatch.empty() && Matches(request.ifNoneMatch, it->tag)) {
    // The browser's copy is this very file: its length is said, its bytes are not sent again.
    a.status = 304;
    a.bytes = Head(304, {}, it->bytes.size(), it->tag, false);
    return a;
  }
  a.status = 200;
  a.bytes = Head(200, it->type, it->bytes.size(), it->tag, false);
  if (!head) a.bytes += it->bytes;
  return a;
}

std::string AnswerRefused(int status) { return Refusal(status == 414 || status == 431 ? status : 400); }

}  // namespace torvik::net
